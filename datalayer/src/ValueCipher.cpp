/*
 * Turns wallet values into stored text and back. A password is digested into key bytes; a value is
 * converted to UTF-8, encrypted with AES-128 in CBC mode and written as Base64, and decryption
 * takes the same path in reverse. ValueCipher's encryptValue and decryptValue each build a
 * KeyedValueCipher for a single call. KeyedValueCipher keeps an encrypt context and a decrypt
 * context for the last key it used, sets them up again only when a different key arrives, and
 * reuses its output, decoded and plain buffers. Plain texts are overwritten with OPENSSL_cleanse
 * after use, and wipe clears the key, the contexts and the buffers.
 */
#include "ValueCipher.h"

#include "AesCipher.h"
#include "Base64Coder.h"
#include "Md5Digest.h"
#include "Utf.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <openssl/crypto.h>

namespace brennic::detail {

namespace {

// Beyond this an input would overflow the cipher's int lengths.
constexpr int kMaxCipherInput = INT_MAX - 2 * CAesCipher::kBlockSize;

// With no zero byte, find returns npos and the whole view is kept.
std::string_view upToFirstZero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// The byte count of a decoded encrypted value text: the decoder counts 3 bytes for every
// group of 4 characters, including those that "=" padding stands for.
std::int64_t cipherLength(std::string_view text, std::uint32_t decodedCount)
{
    // Example: 8 characters ending in one "=" are counted as 6 bytes and give 5; ending in "==",
    // they give 4.
    std::int64_t count = decodedCount;
    // Any "==" starts at or after the first "=".
    const std::size_t firstPad = text.find('=');
    if (firstPad == std::string_view::npos) {
        return count;
    }
    return count - (text.find("==", firstPad) != std::string_view::npos ? 2 : 1);
}

// One padded operation of cipher; the result's length, 0 when nothing could be processed.
int runCipher(CAesCipher& cipher, ValueCipher::Direction direction, const unsigned char* data,
              int length, unsigned char* output)
{
    const int result = direction == ValueCipher::Direction::Encrypt
                           ? cipher.EncryptPadded(data, length, output)
                           : cipher.DecryptPadded(data, length, output);
    // A negative result from the cipher is reported as 0 bytes.
    return std::max(result, 0);
}

} // namespace

std::string ValueCipher::hashPassword(const char16_t* password)
{
    // A null password gives an empty UTF-8 text, so only the terminating zero byte is digested.
    std::string utf8 = Utf16ToUtf8(password);
    CMd5Digest md5;
    // The terminating zero byte is part of the digested bytes.
    md5.Update(reinterpret_cast<const unsigned char*>(utf8.c_str()),
               static_cast<int>(std::min<std::size_t>(utf8.size() + 1, INT_MAX)));
    OPENSSL_cleanse(utf8.data(), utf8.size());

    unsigned char digest[CMd5Digest::kDigestSize] = {};
    md5.Final(digest);
    // The digest is cut at its first zero byte, so the result can be shorter than kDigestSize, or
    // even empty.
    std::string result(
        upToFirstZero(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest)));
    OPENSSL_cleanse(digest, sizeof digest);
    return result;
}

ValueKey ValueCipher::valueKeyFromDigest(std::string_view digest)
{
    ValueKey key{};
    // A digest longer than the key is truncated; a shorter one leaves the remaining key bytes
    // zero.
    const std::string_view bytes = upToFirstZero(digest).substr(0, key.size());
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

std::string ValueCipher::encodeBase64(std::string_view bytes)
{
    // Only the bytes before the first zero are encoded; if that leaves nothing, the coder is never
    // run.
    const std::string_view input = upToFirstZero(bytes);
    if (input.empty()) {
        return std::string();
    }
    CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(input.data()),
                      static_cast<std::uint32_t>(input.size()));
    const char* text = coder.GetText();
    return text != nullptr ? std::string(text, coder.GetTextLength()) : std::string();
}

std::string ValueCipher::decodeBase64(std::string_view text)
{
    if (text.empty()) {
        return std::string();
    }
    CBase64Coder coder;
    coder.DecodeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    const auto* bytes = reinterpret_cast<const char*>(coder.GetBytes());
    if (bytes == nullptr) {
        return std::string();
    }
    // The decoded bytes are also cut at their first zero byte.
    return std::string(upToFirstZero(std::string_view(bytes, coder.GetByteCount())));
}

std::vector<unsigned char> ValueCipher::cryptData(const ValueKey& key, const unsigned char* data,
                                                  int& length, Direction direction)
{
    // For an input out of range, length is set to 0 and a zeroed block is returned, so the caller
    // sees that nothing was processed.
    if (length < 0 || length > kMaxCipherInput) {
        length = 0;
        return std::vector<unsigned char>(CAesCipher::kBlockSize, 0);
    }
    // Room for the input rounded up to whole blocks plus one block, as the cipher asks.
    const int blocks = length / CAesCipher::kBlockSize + 2;
    std::vector<unsigned char> output(static_cast<std::size_t>(blocks) * CAesCipher::kBlockSize, 0);
    CAesCipher cipher;
    const int cipherDirection = direction == Direction::Encrypt ? CAesCipher::DirectionEncrypt
                                                                : CAesCipher::DirectionDecrypt;
    cipher.Init(CAesCipher::ModeCbc, cipherDirection, key.data(), CAesCipher::KeyLength128,
                nullptr);
    // On return, length holds the output length rather than the input length.
    length = runCipher(cipher, direction, data, length, output.data());
    return output;
}

std::optional<std::string> ValueCipher::encryptValue(const ValueKey& key, const char16_t* text)
{
    KeyedValueCipher cipher;
    return cipher.encryptValue(key, text);
}

std::optional<std::u16string> ValueCipher::decryptValue(const ValueKey& key, std::string_view text)
{
    KeyedValueCipher cipher;
    return cipher.decryptValue(key, text);
}

KeyedValueCipher::KeyedValueCipher() : m_coder(std::make_unique<CBase64Coder>()) {}

KeyedValueCipher::~KeyedValueCipher()
{
    wipe();
}

void KeyedValueCipher::wipe()
{
    m_encrypt.Clear();
    m_decrypt.Clear();
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_keyed = false;
    if (!m_output.empty()) {
        OPENSSL_cleanse(m_output.data(), m_output.size());
    }
    wipePlain();
    if (!m_decoded.empty()) {
        OPENSSL_cleanse(m_decoded.data(), m_decoded.size());
    }
    // The coder wipes its buffers when it goes.
    m_coder = std::make_unique<CBase64Coder>();
}

void KeyedValueCipher::useKey(const ValueKey& key)
{
    // CRYPTO_memcmp compares the keys in constant time. When the key is the same as before, the
    // contexts and buffers are left as they are.
    if (m_keyed && CRYPTO_memcmp(m_key.data(), key.data(), key.size()) == 0) {
        return;
    }
    // Clears everything left from the previous key before the new key is installed.
    wipe();
    m_key = key;
    m_keyed = true;
    m_encrypt.Init(CAesCipher::ModeCbc, CAesCipher::DirectionEncrypt, key.data(),
                   CAesCipher::KeyLength128, nullptr);
    m_decrypt.Init(CAesCipher::ModeCbc, CAesCipher::DirectionDecrypt, key.data(),
                   CAesCipher::KeyLength128, nullptr);
}

void KeyedValueCipher::crypt(ValueCipher::Direction direction, const unsigned char* data,
                             int& length)
{
    if (length < 0 || length > kMaxCipherInput) {
        length = 0;
        m_output.assign(CAesCipher::kBlockSize, 0);
        return;
    }
    const int blocks = length / CAesCipher::kBlockSize + 2;
    m_output.assign(static_cast<std::size_t>(blocks) * CAesCipher::kBlockSize, 0);
    CAesCipher& cipher = direction == ValueCipher::Direction::Encrypt ? m_encrypt : m_decrypt;
    length = runCipher(cipher, direction, data, length, m_output.data());
}

std::optional<std::string> KeyedValueCipher::encryptValue(const ValueKey& key, const char16_t* text)
{
    // A null or empty text yields no value, and the current key is left untouched.
    if (text == nullptr || text[0] == u'\0') {
        return std::nullopt;
    }
    useKey(key);
    std::string utf8 = Utf16ToUtf8(text);
    int length = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
    crypt(ValueCipher::Direction::Encrypt, reinterpret_cast<const unsigned char*>(utf8.data()),
          length);
    OPENSSL_cleanse(utf8.data(), utf8.size());
    // A length of 0 means the cipher produced nothing to encode.
    if (length == 0) {
        return std::nullopt;
    }
    m_coder->EncodeBytes(m_output.data(), static_cast<std::uint32_t>(length));
    return std::string(m_coder->GetText(), m_coder->GetTextLength());
}

std::optional<std::u16string> KeyedValueCipher::decryptValue(const ValueKey& key,
                                                             std::string_view text)
{
    // plain points into m_plain and stays valid until the next decryptText or wipe.
    const char16_t* plain = decryptText(key, text);
    if (plain == nullptr) {
        return std::nullopt;
    }
    return std::u16string(plain, m_plain.size());
}

const char16_t* KeyedValueCipher::decryptText(const ValueKey& key, std::string_view text)
{
    // Wiping first means that a text which decrypts to nothing returns an empty string, never the
    // previous plain text. As a result, decryptValue gives an empty value, not nullopt, for any
    // non-empty text that fails to decrypt.
    wipePlain();
    if (text.empty()) {
        return nullptr;
    }
    useKey(key);
    const auto characters = static_cast<std::uint32_t>(text.size());
    // Three bytes for each whole group of four characters, plus three for a partial group.
    // Example: 24 characters need 21 bytes.
    const std::size_t room = characters / 4 * std::size_t(3) + 3;
    if (m_decoded.size() < room) {
        m_decoded.resize(room);
    }
    const std::uint32_t decoded =
        CBase64Coder::DecodeInto(text.data(), characters, m_decoded.data());
    const std::int64_t count = cipherLength(text, decoded);
    // A count below 1 or beyond the cipher's range decrypts nothing.
    if (count >= 1 && count <= kMaxCipherInput) {
        int length = static_cast<int>(count);
        crypt(ValueCipher::Direction::Decrypt, m_decoded.data(), length);
        // The zero-filled buffer leaves what was decrypted zero-terminated.
        Utf8ToUtf16(reinterpret_cast<const char*>(m_output.data()), m_plain);
        // Once converted to UTF-16, the decrypted bytes are no longer needed and are overwritten.
        OPENSSL_cleanse(m_output.data(), m_output.size());
    }
    return m_plain.c_str();
}

void KeyedValueCipher::wipePlain()
{
    // Multiplying by sizeof(char16_t) overwrites every byte of the plain text, not just one byte
    // per unit.
    if (!m_plain.empty()) {
        OPENSSL_cleanse(m_plain.data(), m_plain.size() * sizeof(char16_t));
        m_plain.clear();
    }
}

} // namespace brennic::detail
