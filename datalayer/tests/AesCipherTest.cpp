/*
 * Checks CAesCipher against published block vectors, then its PKCS#7-padded ECB and CBC
 * operations, its handling of corrupted ciphertext and its refusal of bad set-ups. The helpers
 * build keys and inputs, pick the key length code from the key's size, and run one Init followed
 * by one EncryptPadded or DecryptPadded on a fresh cipher, so no test shares cipher state with
 * another. Output buffers start filled with 0xEE so a test can see which bytes the cipher actually
 * wrote. A padded call made after an Init that failed returns ResultNotInitialized.
 */
#include "AesCipher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Reads the text two characters at a time as hexadecimal bytes; an odd last character is dropped,
// so "abc" gives the single byte 0xAB.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Consecutive byte values from start, wrapped modulo 256 by the cast: Sequence(3, 254) is FE FF
// 00.
Bytes Sequence(int count, int start = 0)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<unsigned char>(start + i));
    }
    return bytes;
}

// Any key size other than 16 or 24 bytes gets the 256-bit code.
int KeyLengthCodeFor(const Bytes& key)
{
    switch (key.size()) {
    case 16:
        return CAesCipher::KeyLength128;
    case 24:
        return CAesCipher::KeyLength192;
    default:
        return CAesCipher::KeyLength256;
    }
}

// Room for the padded result as the cipher's contract asks.
Bytes OutputFor(std::size_t length)
{
    // Whole blocks covering the input plus two more. For 17 bytes that is (1 + 2) * 16 = 48, room
    // for the 32-byte padded result with a block to spare. The 0xEE fill marks bytes the cipher
    // did not write.
    return Bytes((length / 16 + 2) * 16, 0xEE);
}

// result is the byte count of a padded call, or the cipher's error code.
struct CipherRun
{
    int result;
    Bytes output;
};

// Encrypts input once on a fresh cipher. The iv is passed straight to Init, so the default null is
// what CBC gets in tests that give no IV.
CipherRun Encrypt(int mode, const Bytes& key, const Bytes& input, const unsigned char* iv = nullptr)
{
    CAesCipher cipher;
    EXPECT_EQ(
        cipher.Init(mode, CAesCipher::DirectionEncrypt, key.data(), KeyLengthCodeFor(key), iv),
        CAesCipher::ResultOk);
    Bytes output = OutputFor(input.size());
    const int result =
        cipher.EncryptPadded(input.data(), static_cast<int>(input.size()), output.data());
    // Only a positive result is a byte count, so an error code leaves the returned output empty.
    output.resize(result > 0 ? result : 0);
    return {result, output};
}

// Unlike Encrypt, keeps the whole 0xEE-filled buffer, so tests can check which bytes decryption
// left untouched.
CipherRun Decrypt(int mode, const Bytes& key, const Bytes& input, const unsigned char* iv = nullptr)
{
    CAesCipher cipher;
    EXPECT_EQ(
        cipher.Init(mode, CAesCipher::DirectionDecrypt, key.data(), KeyLengthCodeFor(key), iv),
        CAesCipher::ResultOk);
    Bytes output = OutputFor(input.size());
    const int result =
        cipher.DecryptPadded(input.data(), static_cast<int>(input.size()), output.data());
    return {result, output};
}

// The first count bytes, or all of them when there are fewer.
Bytes FirstBytes(const Bytes& bytes, std::size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
}

// The raw cipher block of one plaintext block: a padded encryption's first block.
Bytes RawBlock(const Bytes& key, const Bytes& plainBlock)
{
    // In ECB the first output block depends on that plaintext block alone, so it is the
    // single-block AES result whatever padding block follows.
    return FirstBytes(Encrypt(CAesCipher::ModeEcb, key, plainBlock).output, 16);
}

// --- Block arithmetic (FIPS-197 and SP 800-38A vectors) ------------------------------

TEST(AesBlockTest, Fips197ExampleVectors)
{
    struct Case
    {
        const char* description;
        Bytes key;
        Bytes plain;
        Bytes cipher;
    };
    // Appendix C uses this one plaintext for all three key sizes, with keys 00 01 02 ... as
    // Sequence builds them.
    const Bytes appendixC = FromHex("00112233445566778899aabbccddeeff");
    const Case cases[] = {
        {"appendix B", FromHex("2b7e151628aed2a6abf7158809cf4f3c"),
         FromHex("3243f6a8885a308d313198a2e0370734"), FromHex("3925841d02dc09fbdc118597196a0b32")},
        {"C.1 AES-128", Sequence(16), appendixC, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {"C.2 AES-192", Sequence(24), appendixC, FromHex("dda97ca4864cdfe06eaf70a0ec0d7191")},
        {"C.3 AES-256", Sequence(32), appendixC, FromHex("8ea2b7ca516745bfeafc49904b496089")},
    };
    for (const Case& c : cases) {
        // A 16-byte input is one raw block followed by a whole padding block.
        const CipherRun ecb = Encrypt(CAesCipher::ModeEcb, c.key, c.plain);
        ASSERT_EQ(ecb.result, 32) << c.description;
        EXPECT_EQ(FirstBytes(ecb.output, 16), c.cipher) << c.description;

        // With a null IV, CBC's first block matches ECB's, as it does when the chaining value is
        // all zeros.
        const CipherRun cbc = Encrypt(CAesCipher::ModeCbc, c.key, c.plain);
        EXPECT_EQ(FirstBytes(cbc.output, 16), c.cipher) << c.description;

        // Decrypting both blocks removes the padding block, leaving 16 bytes.
        const CipherRun back = Decrypt(CAesCipher::ModeEcb, c.key, ecb.output);
        ASSERT_EQ(back.result, 16) << c.description;
        EXPECT_EQ(FirstBytes(back.output, 16), c.plain) << c.description;
    }
}

TEST(AesBlockTest, Sp800_38aModeVectors)
{
    // Only the first 32 output bytes are compared with the vectors; the third block of each
    // encryption is padding.
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");

    const CipherRun ecb = Encrypt(CAesCipher::ModeEcb, key, plain);
    EXPECT_EQ(FirstBytes(ecb.output, 32),
              FromHex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"));

    const CipherRun cbc = Encrypt(CAesCipher::ModeCbc, key, plain, iv.data());
    EXPECT_EQ(FirstBytes(cbc.output, 32),
              FromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));

    // Decryption needs the same IV; the 48-byte input includes the padding block, which is
    // removed, giving 32 bytes.
    const CipherRun back = Decrypt(CAesCipher::ModeCbc, key, cbc.output, iv.data());
    ASSERT_EQ(back.result, 32);
    EXPECT_EQ(FirstBytes(back.output, 32), plain);
}

// --- Padded operations ---------------------------------------------------------------

TEST(AesPaddingTest, RoundTripsEveryModeKeySizeAndLength)
{
    // Key bytes start at 7 and plaintext bytes at 40, so key and data differ.
    for (int mode : {CAesCipher::ModeEcb, CAesCipher::ModeCbc}) {
        for (int keyLength : {16, 24, 32}) {
            const Bytes key = Sequence(keyLength, 7);
            for (int length : {1, 15, 16, 17, 31, 32, 33, 100}) {
                const Bytes plain = Sequence(length, 40);
                const CipherRun encrypted = Encrypt(mode, key, plain);
                // 15 bytes give 16, 16 give 32, 17 give 32 and 100 give 112: a whole padding block
                // is added when the length is already a multiple of 16.
                EXPECT_EQ(encrypted.result, 16 * (length / 16 + 1));

                const CipherRun decrypted = Decrypt(mode, key, encrypted.output);
                ASSERT_EQ(decrypted.result, length) << mode << ' ' << keyLength << ' ' << length;
                EXPECT_EQ(FirstBytes(decrypted.output, length), plain);
            }
        }
    }
}

TEST(AesPaddingTest, LastBlockCarriesPkcs7Padding)
{
    const Bytes key = Sequence(16);
    for (int length : {15, 16, 17}) {
        const Bytes plain = Sequence(length, 1);
        // tail is the length of the final partial block; PKCS#7 fills the rest of that block with
        // the count of missing bytes. Length 17 gives tail 1 and fifteen bytes of 15; length 16
        // gives tail 0 and a full block of 16s.
        const int tail = length % 16;
        Bytes lastPlainBlock(plain.end() - tail, plain.end());
        lastPlainBlock.resize(16, static_cast<unsigned char>(16 - tail));

        const CipherRun encrypted = Encrypt(CAesCipher::ModeEcb, key, plain);
        // Fewer than 16 bytes fit in one block; 16 and 17 both need two.
        ASSERT_EQ(encrypted.result, length < 16 ? 16 : 32);
        // Comparing the last cipher block with raw AES of the expected padded block checks the
        // padding bytes without decrypting.
        EXPECT_EQ(Bytes(encrypted.output.end() - 16, encrypted.output.end()),
                  RawBlock(key, lastPlainBlock))
            << length;
    }
}

TEST(AesPaddingTest, DecryptionWritesOnlyThePlaintext)
{
    const Bytes key = Sequence(16);
    const CipherRun encrypted = Encrypt(CAesCipher::ModeCbc, key, Sequence(17));
    const CipherRun decrypted = Decrypt(CAesCipher::ModeCbc, key, encrypted.output);
    ASSERT_EQ(decrypted.result, 17);
    // Bytes after the 17 of plaintext keep the 0xEE fill, so the padding is not copied into the
    // output.
    EXPECT_EQ(Bytes(decrypted.output.begin() + 17, decrypted.output.end()),
              Bytes(decrypted.output.size() - 17, 0xEE));
}

TEST(AesPaddingTest, DecryptionInPlaceGivesThePlaintext)
{
    const Bytes key = Sequence(16);
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = Sequence(70);
    for (const int mode : {CAesCipher::ModeEcb, CAesCipher::ModeCbc}) {
        // The same IV is given to ECB too.
        Bytes buffer = Encrypt(mode, key, plain, iv.data()).output;
        CAesCipher cipher;
        ASSERT_EQ(cipher.Init(mode, CAesCipher::DirectionDecrypt, key.data(),
                              CAesCipher::KeyLength128, iv.data()),
                  0);
        // Input and output share one buffer; 70 bytes pad to 16 * (70 / 16 + 1) = 80, the whole
        // encrypted length.
        ASSERT_EQ(cipher.DecryptPadded(buffer.data(), 80, buffer.data()), 70) << mode;
        EXPECT_EQ(FirstBytes(buffer, 70), plain) << mode;
    }
}

TEST(AesPaddingTest, CbcRestartsFromTheInitialisationVectorOnEveryCall)
{
    const Bytes key = Sequence(16);
    const Bytes plain = Sequence(40);
    CAesCipher cipher;
    ASSERT_EQ(cipher.Init(CAesCipher::ModeCbc, CAesCipher::DirectionEncrypt, key.data(),
                          CAesCipher::KeyLength128, nullptr),
              0);
    // 64 bytes is room for the 48-byte result plus a spare block.
    Bytes first(64), second(64);
    // Both calls on one cipher give the same bytes, so no chaining state carries over from the
    // first call to the second; 40 bytes pad to 48.
    EXPECT_EQ(cipher.EncryptPadded(plain.data(), 40, first.data()), 48);
    EXPECT_EQ(cipher.EncryptPadded(plain.data(), 40, second.data()), 48);
    EXPECT_EQ(first, second);
}

TEST(AesPaddingTest, CbcChainsBlocksWhereEcbDoesNot)
{
    const Bytes key = Sequence(16);
    // With two identical plaintext blocks, ECB repeats the cipher block, while CBC's chaining
    // makes the second block differ.
    const Bytes twoEqualBlocks(32, 0x42);
    const CipherRun ecb = Encrypt(CAesCipher::ModeEcb, key, twoEqualBlocks);
    const CipherRun cbc = Encrypt(CAesCipher::ModeCbc, key, twoEqualBlocks);
    EXPECT_EQ(Bytes(ecb.output.begin(), ecb.output.begin() + 16),
              Bytes(ecb.output.begin() + 16, ecb.output.begin() + 32));
    EXPECT_NE(Bytes(cbc.output.begin(), cbc.output.begin() + 16),
              Bytes(cbc.output.begin() + 16, cbc.output.begin() + 32));
}

TEST(AesPaddingTest, MissingInputIsNothingToDo)
{
    const Bytes key = Sequence(16);
    CAesCipher encryptor;
    encryptor.Init(CAesCipher::ModeCbc, CAesCipher::DirectionEncrypt, key.data(), 0, nullptr);
    CAesCipher decryptor;
    decryptor.Init(CAesCipher::ModeCbc, CAesCipher::DirectionDecrypt, key.data(), 0, nullptr);
    Bytes output(32, 0xEE);

    // Null data, zero length and negative length each return 0, and the unchanged 0xEE fill shows
    // that nothing was written.
    EXPECT_EQ(encryptor.EncryptPadded(nullptr, 5, output.data()), 0);
    EXPECT_EQ(encryptor.EncryptPadded(key.data(), 0, output.data()), 0);
    EXPECT_EQ(encryptor.EncryptPadded(key.data(), -3, output.data()), 0);
    EXPECT_EQ(decryptor.DecryptPadded(nullptr, 16, output.data()), 0);
    EXPECT_EQ(decryptor.DecryptPadded(key.data(), 0, output.data()), 0);
    EXPECT_EQ(output, Bytes(32, 0xEE));
}

// --- Corrupted data ------------------------------------------------------------------

TEST(AesCorruptDataTest, BadPaddingIsRefused)
{
    const Bytes key = Sequence(16);
    struct Case
    {
        const char* description;
        Bytes lastPlainBlock;
    };
    // Each last block holds padding that PKCS#7 rejects: a count of 0, a count above 16, or a
    // count of 3 whose three final bytes are not all 3, because byte 13 is 0x61.
    Bytes padZero(16, 0x61);
    padZero[15] = 0;
    Bytes padSeventeen(16, 0x61);
    padSeventeen[15] = 17;
    Bytes padMismatch(16, 0x61);
    padMismatch[15] = 3;
    padMismatch[14] = 3;
    const Case cases[] = {
        {"pad value 0", padZero},
        {"pad value 17", padSeventeen},
        {"pad bytes that differ", padMismatch},
    };
    for (const Case& c : cases) {
        // The block is made with raw AES, so the bad padding reaches the decryptor unchanged; a
        // padded encryption would always add valid padding.
        const Bytes cipherBlock = RawBlock(key, c.lastPlainBlock);
        EXPECT_EQ(Decrypt(CAesCipher::ModeEcb, key, cipherBlock).result,
                  CAesCipher::ResultCorruptData)
            << c.description;
    }
}

TEST(AesCorruptDataTest, BadPaddingKeepsEveryBlockButTheLast)
{
    const Bytes key = Sequence(16);
    const Bytes firstPlain = Sequence(16, 0x30);
    Bytes badLast(16, 0x61);
    badLast[15] = 0;
    // Two blocks built with raw AES: a good first block and a last block whose padding is bad.
    Bytes input = RawBlock(key, firstPlain);
    const Bytes last = RawBlock(key, badLast);
    input.insert(input.end(), last.begin(), last.end());

    const CipherRun run = Decrypt(CAesCipher::ModeEcb, key, input);
    EXPECT_EQ(run.result, CAesCipher::ResultCorruptData);
    // The first block's plaintext is written even though the call fails, so a failed decryption
    // can leave plaintext in the output buffer.
    EXPECT_EQ(FirstBytes(run.output, 16), firstPlain);
    EXPECT_EQ(Bytes(run.output.begin() + 16, run.output.begin() + 32), Bytes(16, 0xEE));
}

TEST(AesCorruptDataTest, LengthThatIsNotWholeBlocksWritesNothing)
{
    const Bytes key = Sequence(16);
    // 20 bytes is not a whole number of 16-byte blocks, so the input is refused before any block
    // is written.
    const CipherRun run = Decrypt(CAesCipher::ModeCbc, key, Sequence(20));
    EXPECT_EQ(run.result, CAesCipher::ResultCorruptData);
    EXPECT_EQ(run.output, Bytes(run.output.size(), 0xEE));
}

// --- Set-up errors -------------------------------------------------------------------

TEST(AesInitTest, RefusedSetUpsReportTheirCodeAndLeaveTheCipherUnusable)
{
    // A 32-byte key makes every length code valid for the key itself.
    const Bytes key = Sequence(32);
    struct Case
    {
        const char* description;
        int mode;
        int direction;
        const unsigned char* key;
        int keyLengthCode;
        int result;
    };
    // The last two cases fix the order of the checks: the mode is checked before the other
    // arguments, and the key length code before the key pointer.
    const Case cases[] = {
        {"mode 3", 3, 0, key.data(), 0, CAesCipher::ResultBadMode},
        {"mode -1", -1, 0, key.data(), 0, CAesCipher::ResultBadMode},
        {"direction 2", 1, 2, key.data(), 0, CAesCipher::ResultBadDirection},
        {"key length code 3", 1, 0, key.data(), 3, CAesCipher::ResultBadKeyLength},
        {"no key", 1, 1, nullptr, 0, CAesCipher::ResultNoKey},
        {"mode checked before direction", 7, 9, nullptr, 9, CAesCipher::ResultBadMode},
        {"key length checked before key", 0, 0, nullptr, 5, CAesCipher::ResultBadKeyLength},
    };
    const Bytes input = Sequence(16);
    // After a refused Init, both padded calls on the same cipher report ResultNotInitialized.
    for (const Case& c : cases) {
        CAesCipher cipher;
        EXPECT_EQ(cipher.Init(c.mode, c.direction, c.key, c.keyLengthCode, nullptr), c.result)
            << c.description;
        Bytes output(48);
        EXPECT_EQ(cipher.EncryptPadded(input.data(), 16, output.data()),
                  CAesCipher::ResultNotInitialized)
            << c.description;
        EXPECT_EQ(cipher.DecryptPadded(input.data(), 16, output.data()),
                  CAesCipher::ResultNotInitialized)
            << c.description;
    }
}

TEST(AesInitTest, FailedInitUndoesAnEarlierSetUp)
{
    const Bytes key = Sequence(16);
    CAesCipher cipher;
    ASSERT_EQ(cipher.Init(0, 0, key.data(), 0, nullptr), 0);
    // A later Init that fails drops the key set by the earlier successful one.
    EXPECT_EQ(cipher.Init(0, 0, nullptr, 0, nullptr), CAesCipher::ResultNoKey);
    Bytes output(32);
    EXPECT_EQ(cipher.EncryptPadded(key.data(), 16, output.data()),
              CAesCipher::ResultNotInitialized);
}

TEST(AesInitTest, OperationsCheckTheDirection)
{
    const Bytes key = Sequence(16);
    const Bytes input = Sequence(16);
    Bytes output(48);

    CAesCipher decryptor;
    decryptor.Init(CAesCipher::ModeCbc, CAesCipher::DirectionDecrypt, key.data(), 0, nullptr);
    // A wrong-direction call is reported differently on each side: encrypting on a decrypting
    // cipher gives ResultNotInitialized, decrypting on an encrypting cipher gives
    // ResultWrongDirection.
    EXPECT_EQ(decryptor.EncryptPadded(input.data(), 16, output.data()),
              CAesCipher::ResultNotInitialized);

    CAesCipher encryptor;
    encryptor.Init(CAesCipher::ModeCbc, CAesCipher::DirectionEncrypt, key.data(), 0, nullptr);
    EXPECT_EQ(encryptor.DecryptPadded(input.data(), 16, output.data()),
              CAesCipher::ResultWrongDirection);
}

TEST(AesInitTest, Cfb1IsAcceptedButHasNoPaddedOperations)
{
    const Bytes key = Sequence(16);
    const Bytes input = Sequence(32);
    Bytes output(64);

    CAesCipher encryptor;
    EXPECT_EQ(
        encryptor.Init(CAesCipher::ModeCfb1, CAesCipher::DirectionEncrypt, key.data(), 0, nullptr),
        CAesCipher::ResultOk);
    // CFB1 passes Init, but both padded calls return ResultBadMode, so they check the mode
    // themselves.
    EXPECT_EQ(encryptor.EncryptPadded(input.data(), 20, output.data()), CAesCipher::ResultBadMode);

    CAesCipher decryptor;
    EXPECT_EQ(
        decryptor.Init(CAesCipher::ModeCfb1, CAesCipher::DirectionDecrypt, key.data(), 0, nullptr),
        CAesCipher::ResultOk);
    EXPECT_EQ(decryptor.DecryptPadded(input.data(), 32, output.data()), CAesCipher::ResultBadMode);
}

} // namespace
