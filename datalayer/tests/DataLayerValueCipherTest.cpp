/*
 * Tests the value cipher: a text is encrypted as AES-128-CBC with a zero IV and PKCS#7 padding
 * over its UTF-8 bytes and stored as Base64, and decryption handles damaged stored texts by fixed
 * rules. Results are compared with reference functions built directly on OpenSSL's EVP calls and
 * on a reference Base64 decoder. Other tests cover the password digest, the key taken from it, the
 * verifier's Base64 that stops at a zero byte, and the lengths cryptData reports. A last test
 * checks that one KeyedValueCipher reused across keys and wipes matches the static functions.
 */
#include "Base64Reference.h"
#include "Utf.h"
#include "ValueCipher.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <ostream>
#include <string>
#include <vector>

namespace brennic::testing {
namespace {

using detail::ValueCipher;
using detail::ValueKey;

const ValueKey kKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                       0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// The stored form computed independently: AES-128-CBC, zero IV, PKCS#7, standard Base64.
std::string referenceEncryption(const ValueKey& key, const std::string& utf8)
{
    const unsigned char iv[16] = {};
    // Room for the text plus a full padding block, more than PKCS#7 can add.
    std::vector<unsigned char> cipher(utf8.size() + 32);
    int written = 0;
    int finalWritten = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), iv);
    EVP_EncryptUpdate(context, cipher.data(), &written,
                      reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    EVP_EncryptFinal_ex(context, cipher.data() + written, &finalWritten);
    EVP_CIPHER_CTX_free(context);
    // Base64 gives 4 characters for each started 3 bytes, plus one for the terminating zero
    // EVP_EncodeBlock writes; for example, 16 bytes give 24 characters.
    std::string text(4 * ((written + finalWritten + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), cipher.data(),
                                       written + finalWritten);
    // EVP_EncodeBlock returns the length without the terminator, which the resize drops.
    text.resize(length);
    return text;
}

std::string md5(const std::string& bytes)
{
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

struct EncryptionCase
{
    const char* label;
    std::u16string text;
    std::size_t storedLength;
};

// Lets gtest print a case by its label instead of by its bytes.
void PrintTo(const EncryptionCase& value, std::ostream* out)
{
    *out << value.label;
}

class EncryptionTest : public ::testing::TestWithParam<EncryptionCase>
{
};

TEST_P(EncryptionTest, MatchesTheStoredFormAndReadsBack)
{
    const std::u16string& text = GetParam().text;
    const std::optional<std::string> stored = ValueCipher::encryptValue(kKey, text.c_str());
    ASSERT_TRUE(stored.has_value());
    // Up to 15 UTF-8 bytes pad to one 16-byte block, which encodes to 24 characters; 16 to 31
    // bytes pad to 32, which encodes to 44.
    EXPECT_EQ(stored->size(), GetParam().storedLength);
    EXPECT_EQ(*stored, referenceEncryption(kKey, detail::Utf16ToUtf8(text)));
    EXPECT_EQ(ValueCipher::decryptValue(kKey, *stored), text);
}

INSTANTIATE_TEST_SUITE_P(
    ValueCipher, EncryptionTest,
    ::testing::Values(EncryptionCase{"oneByte", u"a", 24},
                      EncryptionCase{"fifteenBytes", u"123456789012345", 24},
                      EncryptionCase{"sixteenBytes", u"1234567890123456", 44},
                      EncryptionCase{"seventeenBytes", u"12345678901234567", 44},
                      // Eight two-byte characters are sixteen UTF-8 bytes.
                      EncryptionCase{"sixteenUtf8Bytes",
                                     u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 44},
                      EncryptionCase{"quotes", u"it's \"quoted\"", 24},
                      EncryptionCase{"surrogatePair", u"key \U0001F511", 24}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(ValueCipher, AbsentAndEmptyTexts)
{
    // A null or empty text gives no stored text, and an empty stored text gives no value.
    EXPECT_FALSE(ValueCipher::encryptValue(kKey, nullptr).has_value());
    EXPECT_FALSE(ValueCipher::encryptValue(kKey, u"").has_value());
    EXPECT_FALSE(ValueCipher::decryptValue(kKey, "").has_value());
    // The marker of an absent text is no valid encrypted text and reads as empty.
    EXPECT_EQ(ValueCipher::decryptValue(kKey, "(NULL)"), u"");
}

TEST(ValueCipher, EqualTextsGiveEqualStoredTexts)
{
    // The zero IV makes encryption deterministic, so equal texts under one key are stored the
    // same, while flipping one key bit changes the result.
    EXPECT_EQ(ValueCipher::encryptValue(kKey, u"same"), ValueCipher::encryptValue(kKey, u"same"));
    ValueKey otherKey = kKey;
    otherKey[0] ^= 1;
    EXPECT_NE(ValueCipher::encryptValue(kKey, u"same"),
              ValueCipher::encryptValue(otherKey, u"same"));
}

TEST(ValueCipher, DamagedStoredTextsReadAsEmptyOrPartialText)
{
    // Decoded length not a multiple of 16.
    EXPECT_EQ(ValueCipher::decryptValue(kKey, "YWJj"), u"");
    // Characters outside the Base64 alphabet also read as empty.
    EXPECT_EQ(ValueCipher::decryptValue(kKey, "!!!!****"), u"");
    // Bad padding: every block but the last.
    const std::u16string text(32, u'A');
    // Thirty-two bytes fill two blocks, so PKCS#7 adds a third block of padding alone, and 48
    // bytes encode to 64 characters.
    std::string stored = *ValueCipher::encryptValue(kKey, text.c_str());
    ASSERT_EQ(stored.size(), 64u);
    // Character 60 lies in the last Base64 group and so in the last cipher block. Toggling it
    // between B and C always changes it and breaks the padding, and dropping the last block leaves
    // exactly the 32 'A's.
    stored[60] = stored[60] == 'B' ? 'C' : 'B';
    EXPECT_EQ(ValueCipher::decryptValue(kKey, stored), text);
    // Another key never fails; it gives some other text.
    ValueKey otherKey = kKey;
    otherKey[15] ^= 0x80;
    // Decrypting under a different key still gives a value.
    const auto wrong = ValueCipher::decryptValue(otherKey, *ValueCipher::encryptValue(kKey, u"x"));
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NE(*wrong, u"x");
}

TEST(ValueCipher, LineBreaksInsideStoredTextAreIgnored)
{
    std::string stored = *ValueCipher::encryptValue(kKey, u"wrapped value");
    // The inserted CR, LF and space are skipped while decoding.
    stored.insert(10, "\r\n");
    stored.insert(4, " ");
    EXPECT_EQ(ValueCipher::decryptValue(kKey, stored), u"wrapped value");
}

TEST(ValueCipher, PasswordDigestIsMd5OfTheTerminatedUtf8Text)
{
    const std::string digest = ValueCipher::hashPassword(u"p\u00e4ss");
    // MD5 over the UTF-8 bytes with a terminating zero, cut at the digest's first zero byte.
    const std::string expected = md5(std::string("p\xC3\xA4ss", 5) + '\0');
    EXPECT_EQ(digest, expected.substr(0, expected.find('\0')));
    // A null text hashes like an empty one.
    EXPECT_EQ(ValueCipher::hashPassword(nullptr), ValueCipher::hashPassword(u""));

    // A digest shorter than 16 bytes is copied into the front of the key, and the rest is
    // zero-filled.
    const ValueKey key = ValueCipher::valueKeyFromDigest("\x01\x02\x03");
    EXPECT_EQ(key, (ValueKey{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ValueCipher, VerifierCodingStopsAtTheFirstZeroByte)
{
    EXPECT_EQ(ValueCipher::encodeBase64("abc"), "YWJj");
    // Encoding stops at the first zero byte, so "ab\0cd" codes like "ab".
    EXPECT_EQ(ValueCipher::encodeBase64(std::string("ab\0cd", 5)), "YWI=");
    EXPECT_EQ(ValueCipher::decodeBase64("YWI="), "ab");
    EXPECT_EQ(ValueCipher::decodeBase64(""), "");
    const std::string digest = ValueCipher::hashPassword(u"secret");
    // The digest round-trips because hashPassword has already cut it at a zero byte.
    EXPECT_EQ(ValueCipher::decodeBase64(ValueCipher::encodeBase64(digest)), digest);
}

TEST(ValueCipher, CryptDataReportsThePaddedLength)
{
    const std::string input(17, 'z');
    // The length is both input and output: Encrypt reports the padded ciphertext length and
    // Decrypt the unpadded length.
    int length = int(input.size());
    const std::vector<unsigned char> output =
        ValueCipher::cryptData(kKey, reinterpret_cast<const unsigned char*>(input.data()), length,
                               ValueCipher::Direction::Encrypt);
    // Seventeen bytes pad to two blocks, 32.
    EXPECT_EQ(length, 32);
    // The returned buffer holds at least one block more than the data.
    EXPECT_GE(output.size(), 32u + 16u);

    int back = length;
    const std::vector<unsigned char> plain =
        ValueCipher::cryptData(kKey, output.data(), back, ValueCipher::Direction::Decrypt);
    EXPECT_EQ(back, 17);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 17), input);

    // A negative length is reported back as 0.
    int negative = -1;
    ValueCipher::cryptData(kKey, output.data(), negative, ValueCipher::Direction::Decrypt);
    EXPECT_EQ(negative, 0);
}

// What a stored value text reads as, step by step from the documented rules with the
// engine's own CBC: the decoded bytes less those "=" stands for; for whole blocks, every
// block with its padding removed, or every block but the last when the padding is bad; the
// bytes up to the first zero byte, as UTF-8.
std::u16string referenceDecryption(const ValueKey& key, const std::string& stored)
{
    const std::vector<unsigned char> decoded = ReferenceBase64Decode(stored);
    std::int64_t length = static_cast<std::int64_t>(decoded.size());
    // Takes away the bytes padding characters stand for: 2 when "==" occurs anywhere, else 1 when
    // any "=" does.
    length -= stored.find("==") != std::string::npos  ? 2
              : stored.find('=') != std::string::npos ? 1
                                                      : 0;
    // Less than one block, or a partial block, reads as empty.
    if (length < 16 || length % 16 != 0) {
        return u"";
    }
    const unsigned char iv[16] = {};
    // One extra zero byte past the data, so plain.end() - 1 is that byte and the check below
    // covers the last pad bytes of the data.
    std::vector<unsigned char> plain(static_cast<std::size_t>(length) + 1, 0);
    int written = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), iv);
    // Padding is checked by hand below, so OpenSSL must neither strip it nor fail on it.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_DecryptUpdate(context, plain.data(), &written, decoded.data(), int(length));
    EVP_CIPHER_CTX_free(context);
    const int pad = plain[static_cast<std::size_t>(length - 1)];
    const bool padded = pad >= 1 && pad <= 16 &&
                        std::all_of(plain.end() - 1 - pad, plain.end() - 1,
                                    [pad](unsigned char byte) { return byte == pad; });
    // Good padding removes pad bytes, while bad padding drops the whole last block; for example,
    // 48 bytes with a bad pad leave 32.
    plain.resize(static_cast<std::size_t>(length - (padded ? pad : 16)));
    const std::string bytes(plain.begin(), plain.end());
    return detail::Utf8ToUtf16(bytes.substr(0, bytes.find('\0')));
}

// Stored texts around the block, padding and Base64 group boundaries, of ASCII, other and
// invalid UTF-8 and a zero byte, each also damaged the ways a file can be: every one reads
// as the rules say.
TEST(ValueCipher, DecryptionFollowsTheRulesAtEveryBoundary)
{
    std::vector<std::string> plains;
    // Lengths around the 16-byte block and the 3-byte Base64 group, each also with a two-byte é in
    // the middle; for example, length 1 becomes the two bytes of é alone.
    for (const std::size_t length : {1, 2, 3, 14, 15, 16, 17, 31, 32, 33, 47, 48}) {
        plains.emplace_back(length, 'v');
        std::string mixed(length, 'w');
        mixed.replace(length / 2, std::min<std::size_t>(2, length - length / 2), "\xC3\xA9");
        plains.push_back(mixed);
    }
    // Multi-byte characters, invalid UTF-8 sequences, and a zero byte inside the text.
    plains.push_back("\xF0\x9F\x94\x91 key \xE2\x82\xAC");
    plains.push_back("bad \xFF\xC0\x80 bytes \xED\xA0\x80 end \xE2\x82");
    plains.push_back(std::string("cut\0here", 8));
    const ValueKey otherKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    detail::KeyedValueCipher kept;
    for (const std::string& plain : plains) {
        const std::string stored = referenceEncryption(kKey, plain);
        // Damage cases: the last character or group cut off, an extra "=" or group, a leading line
        // break, an inner space, an inner "=" or "!", and below, one character with its high bit
        // set.
        std::vector<std::string> variants = {stored,
                                             stored.substr(0, stored.size() - 1),
                                             stored.substr(0, stored.size() - 4),
                                             stored + "=",
                                             stored + "AAAA",
                                             "\r\n" + stored,
                                             stored.substr(0, 4) + " " + stored.substr(4),
                                             stored.substr(0, 5) + "=" + stored.substr(5),
                                             stored.substr(0, 6) + "!" + stored.substr(6)};
        std::string highBit = stored;
        highBit[2] = static_cast<char>(highBit[2] | 0x80);
        variants.push_back(highBit);
        for (const std::string& variant : variants) {
            // Each variant is read under the right key and a wrong one, by the kept cipher and by
            // the static function.
            for (const ValueKey& key : {kKey, otherKey}) {
                const std::u16string expected = referenceDecryption(key, variant);
                EXPECT_EQ(kept.decryptValue(key, variant), expected)
                    << ::testing::PrintToString(variant);
                EXPECT_EQ(ValueCipher::decryptValue(key, variant), expected);
            }
        }
        // An undamaged stored text reads back up to the plain text's first zero byte.
        EXPECT_EQ(kept.decryptValue(kKey, stored),
                  detail::Utf8ToUtf16(plain.substr(0, plain.find('\0'))));
    }
}

} // namespace
} // namespace brennic::testing

namespace brennic::testing {
namespace {

// One kept cipher going from key to key, and wiped between uses, gives exactly the
// independent results of each key, also for damaged value texts.
TEST(KeyedValueCipher, FollowsEveryKeyChangeAndWipe)
{
    const ValueKey otherKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    detail::KeyedValueCipher kept;
    for (int round = 0; round < 2; ++round) {
        // The key changes back and forth within each round, and the cipher is wiped between
        // rounds.
        for (const ValueKey& key : {kKey, otherKey, kKey}) {
            for (const std::string utf8 :
                 {"a", "sixteen bytes!!!", "a longer value of three blocks"}) {
                const std::u16string text = detail::Utf8ToUtf16(utf8);
                const std::optional<std::string> stored = kept.encryptValue(key, text.c_str());
                ASSERT_TRUE(stored.has_value());
                EXPECT_EQ(*stored, referenceEncryption(key, utf8));
                EXPECT_EQ(kept.decryptValue(key, *stored), text);
            }
            // Damaged texts read as the static function reads them, whatever key the kept cipher
            // used last.
            for (const std::string_view damaged : {"(NULL)", "AAAA", "!!!!====", "QUJD"}) {
                EXPECT_EQ(kept.decryptValue(key, damaged), ValueCipher::decryptValue(key, damaged))
                    << damaged;
            }
        }
        kept.wipe();
    }
    const std::string underOther = referenceEncryption(otherKey, "secret");
    // After the wipes and key changes, the kept cipher decrypts with the key passed in, so a text
    // stored under the other key does not read back under kKey.
    EXPECT_NE(kept.decryptValue(kKey, underOther), u"secret");
    EXPECT_EQ(kept.decryptValue(otherKey, underOther), u"secret");
}

} // namespace
} // namespace brennic::testing
