/*
 * Tests CEncryption against published XTEA block vectors, then tests its text modes. The modes are
 * none, XTEA over blocks of four UTF-16 units, and a 16-bit substitution applied before XTEA.
 * Every mode is checked by a round trip. The substitution is also checked against its constants
 * and by inverting it over all 65536 units. The CQuistorApp tests check that CryptText follows the
 * app's current cipher mode and that the key and guard number come from the applied settings.
 */
#include "Encryption.h"

#include "LegacyWalletWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using quistor::testing::TestApp;
using quistor::testing::TestSettings;

// Published XTEA vectors; keys and blocks read as big-endian words.
struct XteaVector
{
    CEncryption::Key key;
    std::uint32_t plain[2];
    std::uint32_t cipher[2];
};

constexpr CEncryption::Key kCountingKey{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F};
constexpr CEncryption::Key kZeroKey{0, 0, 0, 0};

void PrintTo(const XteaVector& vector, std::ostream* out)
{
    *out << std::hex << vector.plain[0] << vector.plain[1];
}

class XteaKnownAnswer : public testing::TestWithParam<XteaVector>
{
};

// Encrypts the two words in place and compares them with the vector, then decrypts them back, so
// one case checks both directions.
TEST_P(XteaKnownAnswer, EncryptsAndDecryptsTheBlock)
{
    const XteaVector& vector = GetParam();
    CEncryption cipher;
    cipher.SetKey(vector.key);

    std::uint32_t x = vector.plain[0];
    std::uint32_t y = vector.plain[1];
    cipher.CipherBlock(x, y, true);
    EXPECT_EQ(x, vector.cipher[0]);
    EXPECT_EQ(y, vector.cipher[1]);

    cipher.CipherBlock(x, y, false);
    EXPECT_EQ(x, vector.plain[0]);
    EXPECT_EQ(y, vector.plain[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, XteaKnownAnswer,
    testing::Values(XteaVector{kCountingKey, {0x41424344, 0x45464748}, {0x497DF3D0, 0x72612CB5}},
                    XteaVector{kCountingKey, {0x41414141, 0x41414141}, {0xE78F2D13, 0x744341D8}},
                    XteaVector{kCountingKey, {0x5A5B6E27, 0x8948D77F}, {0x41414141, 0x41414141}},
                    XteaVector{kZeroKey, {0x41424344, 0x45464748}, {0xA0390589, 0xF8B8EFA5}},
                    XteaVector{kZeroKey, {0x41414141, 0x41414141}, {0xED23375A, 0x821A8C2D}},
                    XteaVector{kZeroKey, {0x70E1225D, 0x6E4E7655}, {0x41414141, 0x41414141}}));

// Uses the shared test settings, so its output matches a CQuistorApp set up by TestApp in the same
// mode.
CEncryption TestCipher(std::int32_t mode)
{
    CEncryption cipher;
    cipher.SetKey(TestSettings().cipherKey);
    cipher.SetSubstitution(TestSettings().substitution);
    cipher.SetMode(mode);
    return cipher;
}

struct RoundTrip
{
    std::int32_t mode;
    std::u16string plain;
    std::size_t cipherUnits;
    bool changesText;
};

void PrintTo(const RoundTrip& trip, std::ostream* out)
{
    *out << "mode " << trip.mode << ", " << trip.plain.size() << " units";
}

class CipherRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(CipherRoundTrip, DecryptingTheCipherTextGivesThePlainText)
{
    const RoundTrip& trip = GetParam();
    const CEncryption cipher = TestCipher(trip.mode);

    const std::u16string encrypted = cipher.Process(trip.plain, true);
    EXPECT_EQ(encrypted.size(), trip.cipherUnits);
    EXPECT_EQ(encrypted != trip.plain, trip.changesText);
    EXPECT_EQ(cipher.Process(encrypted, false), trip.plain);
}

// Modes 1 and 2 pad to whole blocks of four units: five units become 8. Ä, €, x and a surrogate
// pair also count as five units. Mode 0 and the unknown modes 3 and -1 return the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, CipherRoundTrip,
    testing::Values(RoundTrip{0, u"", 0, false}, RoundTrip{0, u"abcd", 4, false},
                    RoundTrip{0, u"abcde", 5, false}, RoundTrip{1, u"", 0, false},
                    RoundTrip{1, u"abcd", 4, true}, RoundTrip{1, u"abcde", 8, true},
                    RoundTrip{2, u"", 0, false}, RoundTrip{2, u"abcd", 4, true},
                    RoundTrip{2, u"\u00C4\u20ACx\U0001F600", 8, true},
                    RoundTrip{3, u"abcde", 5, false}, RoundTrip{-1, u"abcde", 5, false}));

TEST(CEncryption, CipherTextWorksOnIndependentBlocksOfFourUnits)
{
    const CEncryption cipher = TestCipher(CEncryption::Xtea);
    // Two equal four-unit blocks encrypt to equal halves, so no state passes from one block to the
    // next.
    const std::u16string twice = cipher.CipherText(u"wxyzwxyz", true);
    ASSERT_EQ(twice.size(), 8u);
    EXPECT_EQ(twice.substr(0, 4), twice.substr(4, 4));
    EXPECT_EQ(twice.substr(0, 4), cipher.CipherText(u"wxyz", true));
}

TEST(CEncryption, MixedModeSubstitutesBeforeXteaWhenEncrypting)
{
    const CEncryption mixed = TestCipher(CEncryption::SubstitutionAndXtea);
    const CEncryption xtea = TestCipher(CEncryption::Xtea);
    EXPECT_EQ(mixed.Process(u"abcde", true), xtea.Process(mixed.Substitute(u"abcde", true), true));
}

TEST(CEncryption, MixedModeDropsZeroUnitsBeforeReversingTheSubstitution)
{
    const CEncryption mixed = TestCipher(CEncryption::SubstitutionAndXtea);
    // The unit that substitutes to zero vanishes like padding on the way back.
    const std::u16string vanishing = mixed.Substitute(std::u16string(1, u'\0'), false);
    const std::u16string plain = u"ab" + vanishing + u"cd";
    // Forward substitution turns 0xBCDF into zero, so vanishing is that unit. Its ciphered form
    // comes back as a zero unit and is dropped, which turns ab, 0xBCDF, cd into abcd.
    EXPECT_EQ(mixed.Process(mixed.Process(plain, true), false), u"abcd");
}

TEST(CEncryption, SubstitutionIsInvertedForEveryUnit)
{
    const CEncryption cipher = TestCipher(CEncryption::SubstitutionAndXtea);
    std::u16string every;
    // Covers all 65536 units, including zero and lone surrogates, and the checks below apply the
    // two directions in both orders.
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        every += static_cast<char16_t>(unit);
    }
    const std::u16string substituted = cipher.Substitute(every, true);
    EXPECT_NE(substituted, every);
    EXPECT_EQ(cipher.Substitute(substituted, false), every);
    EXPECT_EQ(cipher.Substitute(cipher.Substitute(every, false), true), every);
}

TEST(CEncryption, SubstitutionFollowsItsConstants)
{
    // ((u - A) ^ B) + C with A = 0x1234, B = 0x5A5A, C = 0x0F0F, wrapping at 16 bits.
    const CEncryption cipher = TestCipher(CEncryption::SubstitutionAndXtea);
    // 0x1234 - A is 0, 0 ^ B is 0x5A5A, and adding C gives 0x6969.
    EXPECT_EQ(cipher.Substitute(u"\x1234", true), u"\x6969");
    // 0 - A wraps to 0xEDCC, ^ B gives 0xB796, and adding C gives 0xC6A5.
    EXPECT_EQ(cipher.Substitute(std::u16string(1, u'\0'), true), u"\xC6A5");
    // 0xBCDF - A is 0xAAAB, ^ B gives 0xF0F1, and adding C gives 0x10000, which wraps to zero.
    EXPECT_EQ(cipher.Substitute(u"\xBCDF", true), std::u16string(1, u'\0'));
}

TEST(CQuistorApp, CryptTextUsesTheCurrentCipherMode)
{
    CQuistorApp app = TestApp();
    const CEncryption xtea = TestCipher(CEncryption::Xtea);
    // TestApp starts in Xtea mode. The SetCipherMode calls below switch CryptText first to leaving
    // text unchanged, then to the mixed mode.
    EXPECT_EQ(app.GetCipherMode(), CEncryption::Xtea);
    EXPECT_EQ(app.CryptText(u"abcde", true), xtea.Process(u"abcde", true));

    app.SetCipherMode(CEncryption::None);
    EXPECT_EQ(app.CryptText(u"abcde", true), u"abcde");

    app.SetCipherMode(CEncryption::SubstitutionAndXtea);
    EXPECT_EQ(app.CryptText(u"abcde", true), TestCipher(2).Process(u"abcde", true));
}

TEST(CQuistorApp, KeyComesFromTheSettings)
{
    CQuistorApp app = TestApp();
    quistor::QuistorSettings other = TestSettings();
    // Flipping one bit of the third key word must change the cipher text, while the guard number
    // still comes from the settings.
    other.cipherKey[2] ^= 1;
    CQuistorApp otherApp;
    otherApp.ApplySettings(other);
    EXPECT_NE(app.CryptText(u"abcd", true), otherApp.CryptText(u"abcd", true));
    EXPECT_EQ(otherApp.GetGuardNumber(), TestSettings().guardNumber);
}

} // namespace
