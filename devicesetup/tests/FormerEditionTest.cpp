/*
 * Checks that the former-edition check reads the marker value's bytes as a zero-padded
 * little-endian four-byte number and answers true only for 1, whatever the value's registry type.
 * It also checks that a missing key, a missing value or an unreadable registry counts as absent.
 * It checks that only the local machine root counts. Finally, it checks that removal deletes the
 * marker key with its subkeys, leaves a sibling key alone and can safely run twice.
 */
#include "devicesetup/FormerEdition.h"

#include "DeviceSetupFixture.h"

#include <QtEndian>

using devicesetup::FormerEditionInstalled;
using platform::RegType;
using platform::RegValue;

namespace {

// The list is copied byte for byte, zeros included, so each case controls the exact length the
// reader sees.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray data;
    for (unsigned char byte : list) {
        data.append(static_cast<char>(byte));
    }
    return data;
}

QByteArray utf16Text(const char16_t* text)
{
    const QString string = QString::fromUtf16(text);
    // The terminating zero is included, giving (size + 1) * 2 bytes. So u"1" gives 31 00 00 00,
    // which reads as 0x31 or 49, and u"" gives 00 00, which reads as 0.
    return QByteArray(reinterpret_cast<const char*>(string.utf16()), (string.size() + 1) * 2);
}

struct MarkerCase
{
    const char* name;
    RegValue value;
    bool installed;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormerEditionMarkerTest : public DeviceSetupFixture,
                                public testing::WithParamInterface<MarkerCase>
{
};

TEST_P(FormerEditionMarkerTest, ReadsInstlAsAFourByteNumber)
{
    MarkFormerEdition(GetParam().value);
    EXPECT_EQ(FormerEditionInstalled(DeviceRegistry()), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormerEditionMarkerTest,
    testing::Values(MarkerCase{"dword 1", {RegType::Dword, bytes({1, 0, 0, 0})}, true},
                    MarkerCase{"binary 1", {RegType::Binary, bytes({1, 0, 0, 0})}, true},
                    MarkerCase{"one byte 1", {RegType::Binary, bytes({1})}, true},
                    MarkerCase{"dword 0", {RegType::Dword, bytes({0, 0, 0, 0})}, false},
                    MarkerCase{"dword 2", {RegType::Dword, bytes({2, 0, 0, 0})}, false},
                    MarkerCase{"dword 256", {RegType::Dword, bytes({0, 1, 0, 0})}, false},
                    // "1" with its terminating zero reads as 0x31.
                    MarkerCase{"text 1", {RegType::Sz, utf16Text(u"1")}, false},
                    MarkerCase{"empty text", {RegType::Sz, utf16Text(u"")}, false},
                    // More than four bytes cannot be read into the number.
                    MarkerCase{"five bytes", {RegType::Binary, bytes({1, 0, 0, 0, 0})}, false},
                    MarkerCase{"empty binary", {RegType::Binary, {}}, false}),
    [](const testing::TestParamInfo<MarkerCase>& test) { return std::to_string(test.index); });

using FormerEditionTest = DeviceSetupFixture;

TEST_F(FormerEditionTest, AbsentWithoutTheKeyOrTheValue)
{
    EXPECT_FALSE(FormerEditionInstalled(DeviceRegistry()));
    platform::RegKey key;
    ASSERT_EQ(key.create(DeviceRegistry().root(platform::RegRoot::LocalMachine),
                         devicesetup::FormerEditionKey),
              platform::RegResult::Ok);
    // The key exists but holds only another value, so the query for the marker fails and the
    // result is false.
    ASSERT_EQ(key.setDword(u"Other", 1), platform::RegResult::Ok);
    EXPECT_FALSE(FormerEditionInstalled(DeviceRegistry()));
}

TEST_F(FormerEditionTest, OnlyTheDevicesLocalMachineCounts)
{
    platform::RegKey user;
    ASSERT_EQ(user.create(DeviceRegistry().root(platform::RegRoot::CurrentUser),
                          devicesetup::FormerEditionKey),
              platform::RegResult::Ok);
    // The same marker under the current user root is ignored, because only the local machine root
    // is opened.
    ASSERT_EQ(user.setDword(devicesetup::FormerEditionValue, 1), platform::RegResult::Ok);
    EXPECT_FALSE(FormerEditionInstalled(DeviceRegistry()));
}

TEST_F(FormerEditionTest, AnUnreadableRegistryCountsAsAbsent)
{
    // A registry file that cannot be opened makes the key open fail, so the result is false.
    EXPECT_FALSE(
        FormerEditionInstalled(platform::Registry::atPath(QStringLiteral("/nonexistent/r.db"))));
}

TEST_F(FormerEditionTest, RemovalTakesTheKeyWithItsSubkeysAndNothingElse)
{
    MarkFormerEdition({RegType::Dword, bytes({1, 0, 0, 0})});
    const platform::RegKey machine = DeviceRegistry().root(platform::RegRoot::LocalMachine);
    platform::RegKey key;
    // A subkey under the marker key checks that deleteTree removes the key's children too.
    ASSERT_EQ(key.create(machine, u"Software\\Apps\\Stellmar Vessik 2006\\Options"),
              platform::RegResult::Ok);
    // A sibling key under the same parent must survive the removal.
    ASSERT_EQ(key.create(machine, u"Software\\Apps\\Delcora Vessik 2006"), platform::RegResult::Ok);

    devicesetup::RemoveFormerEditionKey(DeviceRegistry());

    EXPECT_FALSE(FormerKeyExists());
    platform::RegKey kept;
    EXPECT_EQ(kept.open(machine, u"Software\\Apps\\Delcora Vessik 2006"), platform::RegResult::Ok);
    // A second removal finds nothing and does no harm.
    devicesetup::RemoveFormerEditionKey(DeviceRegistry());
    EXPECT_EQ(kept.open(machine, u"Software\\Apps\\Delcora Vessik 2006"), platform::RegResult::Ok);
}

} // namespace
