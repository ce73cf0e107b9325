#pragma once

// The wallet's secrets arithmetic: the password digest, the verifier coding and the
// encrypted value text (Base64 of AES-128-CBC with a zero initialisation vector and
// PKCS#7 padding, under the 16-byte value key).

#include "AesCipher.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CBase64Coder;

namespace brennic::detail {

using ValueKey = std::array<unsigned char, 16>;

class ValueCipher
{
public:
    enum class Direction
    {
        Encrypt,
        Decrypt
    };

    // The password digest: the MD5 digest of the password's UTF-8 bytes with their
    // terminating zero byte, cut before its first zero byte (0 to 16 bytes). Null counts
    // as the empty password.
    static std::string hashPassword(const char16_t* password);

    // The value key of a password digest: its bytes followed by zero bytes up to 16.
    static ValueKey valueKeyFromDigest(std::string_view digest);

    // Base64 text of the bytes before the first zero byte.
    static std::string encodeBase64(std::string_view bytes);
    // The decoded bytes of a Base64 text, up to the first zero byte. Never fails.
    static std::string decodeBase64(std::string_view text);

    // AES-128-CBC of length bytes under key: a zero-filled buffer with room for the
    // result and at least 16 more bytes. length becomes the number of result bytes, or
    // 0 when nothing could be processed (the buffer then holds what was written).
    static std::vector<unsigned char> cryptData(const ValueKey& key, const unsigned char* data,
                                                int& length, Direction direction);

    // The encrypted value text of text; no text for a null or empty text.
    static std::optional<std::string> encryptValue(const ValueKey& key, const char16_t* text);
    // The text of an encrypted value text; no text for an empty input. Never fails: text
    // that is not valid encrypted value text reads as an empty or partial text.
    static std::optional<std::u16string> decryptValue(const ValueKey& key, std::string_view text);
};

// The value cipher of the key in force, kept while that key is: the cipher engine is keyed
// once per key and each value only starts again from the zero initialisation vector, and
// the coding buffers are reused. What holds key material or plain text is wiped when the
// key changes and by wipe(). Results are those of ValueCipher's.
class KeyedValueCipher
{
public:
    KeyedValueCipher();
    ~KeyedValueCipher();
    KeyedValueCipher(const KeyedValueCipher&) = delete;
    KeyedValueCipher& operator=(const KeyedValueCipher&) = delete;

    std::optional<std::string> encryptValue(const ValueKey& key, const char16_t* text);
    std::optional<std::u16string> decryptValue(const ValueKey& key, std::string_view text);
    // The same text in a buffer of this cipher, valid until its next use; null for no text.
    const char16_t* decryptText(const ValueKey& key, std::string_view text);

    // Forgets the key: the engine's key schedule, the kept key and the buffers are wiped.
    void wipe();

private:
    void useKey(const ValueKey& key);
    void wipePlain();
    // Runs the cipher of direction over length bytes into m_output, zero-filled, with room
    // for the result and at least one more block; length becomes the result's length, 0
    // when nothing could be processed.
    void crypt(ValueCipher::Direction direction, const unsigned char* data, int& length);

    bool m_keyed = false;
    ValueKey m_key{};
    CAesCipher m_encrypt;
    CAesCipher m_decrypt;
    std::unique_ptr<::CBase64Coder> m_coder;
    // The decoded bytes of the value text being decrypted.
    std::vector<unsigned char> m_decoded;
    std::vector<unsigned char> m_output;
    std::u16string m_plain;
};

} // namespace brennic::detail
