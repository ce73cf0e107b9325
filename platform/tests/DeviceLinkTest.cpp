/*
 * Tests SimulatedDeviceLink, which reads the profile set on a TestDevice anew on each identify()
 * or startSession(), and the session's files() store over the device's host folder.
 * splitDevicePath decides which backslash paths are allowed, and the store refuses any path it
 * rejects. The store matches names in any case, never follows symbolic links, and will not replace
 * ROM entries. Each test builds its own TestDevice, whose set() changes what the next link call
 * reads.
 */
#include "platform/DeviceLink.h"

#include "testsupport/DeviceLinkTestDevice.h"

#include <gmock/gmock.h>
#include <unistd.h>

using namespace platform;
using ::testing::UnorderedElementsAre;

namespace {

// The names alone let a listing be matched regardless of order.
QStringList namesOf(const std::vector<FileEntry>& entries)
{
    QStringList names;
    for (const FileEntry& entry : entries) {
        names << entry.name;
    }
    return names;
}

TEST(DeviceLinkTest, TheProfileIsReadAgainAtEveryCall)
{
    TestDevice device;
    SimulatedDeviceLink link;

    DeviceIdentity identity = link.identify();
    EXPECT_EQ(identity.id, 0x2a0f33c1u);
    EXPECT_EQ(identity.deviceType, "SmartPhone");
    EXPECT_EQ(identity.displayName, "Tavish's phone");
    EXPECT_EQ(identity.oemInfo, "Delcora SP-200");

    // The id is read as hexadecimal, so "0x00ff" gives 0xff.
    device.set("id", "0x00ff");
    EXPECT_EQ(link.identify().id, 0xffu);

    // While unplugged, the link reports NoDevice and starts no session.
    device.unplug();
    EXPECT_EQ(link.identify().id, DeviceIdentity::NoDevice);
    EXPECT_EQ(link.startSession(), nullptr);

    device.plugIn();
    // "0" counts as not connected and "true" as connected.
    device.set("connected", "0");
    EXPECT_EQ(link.identify().id, DeviceIdentity::NoDevice);
    device.set("connected", "true");
    EXPECT_NE(link.startSession(), nullptr);
}

TEST(DeviceLinkTest, AGuestOrARefusingDeviceStartsNoSession)
{
    TestDevice device;
    SimulatedDeviceLink link;

    // A guest reports the GuestDevice id. A guest, a refusing device and a root folder that does
    // not exist each make startSession return null.
    device.set("guest", "1");
    EXPECT_EQ(link.identify().id, DeviceIdentity::GuestDevice);
    EXPECT_EQ(link.startSession(), nullptr);

    device.set("guest", "0");
    device.set("refuse", "1");
    EXPECT_EQ(link.startSession(), nullptr);

    device.set("refuse", "");
    device.set("root", "no-such-folder");
    EXPECT_EQ(link.startSession(), nullptr);
}

TEST(DeviceLinkTest, AnUnsetVariableMeansNoDevice)
{
    TestDevice device;
    // Without the DUVESSA_DEVICE variable the link finds no device.
    qunsetenv("DUVESSA_DEVICE");
    EXPECT_EQ(SimulatedDeviceLink().identify().id, DeviceIdentity::NoDevice);
}

TEST(DeviceLinkTest, AConnectDelayIsWaitedFor)
{
    TestDevice device;
    // With a connect delay of 3600000, the session exists at once but is not ready within a
    // millisecond.
    device.set("connectDelay", "3600000");
    const auto session = SimulatedDeviceLink().startSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->waitReady(std::chrono::milliseconds(1)));

    device.set("connectDelay", "");
    // Once the delay is cleared, a new session is ready even for a zero wait.
    EXPECT_TRUE(SimulatedDeviceLink().startSession()->waitReady(std::chrono::milliseconds(0)));
}

struct PathCase
{
    const char* path;
    bool accepted;
};

class DevicePathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(DevicePathTest, PathsAreConfinedToTheRoot)
{
    TestDevice device;
    device.writeFile("\\My Documents\\a.vk2", "wallet");
    device.writeFile("\\a.vk2", "top");
    const auto session = SimulatedDeviceLink().startSession();
    ASSERT_NE(session, nullptr);

    const QString path = QString::fromUtf8(GetParam().path);
    // Each row's verdict must match. A rejected path must also fail every store call, and
    // createReplacement gives invalid_argument.
    EXPECT_EQ(splitDevicePath(path).has_value(), GetParam().accepted) << GetParam().path;
    if (!GetParam().accepted) {
        FileOpenResult result{};
        EXPECT_FALSE(session->files().find(path));
        EXPECT_EQ(session->files().openRead(path, result), nullptr);
        EXPECT_EQ(result, FileOpenResult::NotFound);
        std::error_code error;
        EXPECT_EQ(session->files().createReplacement(path, "x.DUV", error), nullptr);
        EXPECT_EQ(error, std::errc::invalid_argument);
    }
}

// Only rooted backslash paths pass, the bare root included. Relative paths, "." or ".." segments,
// forward slashes, drive letters, wildcards and doubled separators are refused.
INSTANTIATE_TEST_SUITE_P(Table, DevicePathTest,
                         ::testing::Values(PathCase{"\\My Documents\\a.vk2", true},
                                           PathCase{"\\", true},
                                           PathCase{"My Documents\\a.vk2", false},
                                           PathCase{"\\My Documents\\..\\..\\etc\\passwd", false},
                                           PathCase{"\\My Documents\\.\\a.vk2", false},
                                           PathCase{"\\My Documents/a.vk2", false},
                                           PathCase{"/etc/passwd", false},
                                           PathCase{"C:\\My Documents\\a.vk2", false},
                                           PathCase{"\\My Documents\\*.vk2", false},
                                           PathCase{"\\My Documents\\a?.vk2", false},
                                           PathCase{"\\My Documents\\\\a.vk2", false}));

TEST(DeviceLinkTest, PathsLongerThanTheLimitAreRefused)
{
    // A backslash plus MaxDevicePathLength - 1 letters is exactly the limit and passes; one more
    // letter is refused.
    const QString longest = u'\\' + QString(MaxDevicePathLength - 1, u'a');
    EXPECT_TRUE(splitDevicePath(longest));
    EXPECT_FALSE(splitDevicePath(longest + u'a'));
}

TEST(DeviceLinkTest, NamesMatchWithoutRegardToCase)
{
    TestDevice device;
    device.writeFile("\\My Documents\\Wallet.VK2", "wallet");
    const auto session = SimulatedDeviceLink().startSession();

    // The lookup ignores case, but the entry keeps its stored spelling; 6 is the length of
    // "wallet".
    const auto entry = session->files().find("\\MY DOCUMENTS\\wallet.vk2");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Wallet.VK2");
    EXPECT_EQ(entry->size, 6);
    EXPECT_FALSE(entry->isFolder);

    FileOpenResult result{};
    EXPECT_NE(session->files().openRead("\\my documents\\WALLET.vk2", result), nullptr);

    // A replacement of a name in other letter case replaces the stored file.
    std::error_code error;
    auto writer = session->files().createReplacement("\\my documents\\wallet.vk2", "t.DUV", error);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->write("new", 3));
    EXPECT_EQ(writer->commit(), FileOpenResult::Ok);
    // The folder still holds only the original spelling, now with the new bytes, so no second
    // differently cased file appeared.
    EXPECT_EQ(TestDevice::entriesOf(device.hostPath("\\My Documents")), QStringList{"Wallet.VK2"});
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\Wallet.VK2")), "new");
}

TEST(DeviceLinkTest, SymbolicLinksAreNeverFollowed)
{
    TestDevice device;
    QTemporaryDir outside;
    TestDevice::writeHostFile(outside.filePath("secret.vk2"), "outside");
    device.writeFile("\\My Documents\\real.vk2", "inside");
    // One link at the root names a host folder outside the device, and one in My Documents names a
    // file outside it.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(device.hostPath("\\Escape")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("secret.vk2")).constData(),
                        QFile::encodeName(device.hostPath("\\My Documents\\link.vk2")).constData()),
              0);
    const auto session = SimulatedDeviceLink().startSession();
    FileOpenResult result{};

    // Lookup, open and listing through either link fail, and creating under the linked folder
    // gives no_such_file_or_directory.
    EXPECT_FALSE(session->files().find("\\Escape\\secret.vk2"));
    EXPECT_FALSE(session->files().find("\\My Documents\\link.vk2"));
    EXPECT_EQ(session->files().openRead("\\My Documents\\link.vk2", result), nullptr);
    EXPECT_FALSE(session->files().list("\\Escape"));
    std::error_code error;
    EXPECT_EQ(session->files().createReplacement("\\Escape\\new.vk2", "t.DUV", error), nullptr);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    const auto root = session->files().list("\\");
    ASSERT_TRUE(root);
    // The root listing leaves out the Escape link.
    EXPECT_THAT(namesOf(*root), UnorderedElementsAre("My Documents"));
    session->files().remove("\\My Documents\\link.vk2");
    // Removing the link leaves the outside file it names in place.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("secret.vk2")));
}

TEST(DeviceLinkTest, RomEntriesAreMarkedAndNeverReplaced)
{
    TestDevice device;
    // romPaths takes entries separated by semicolons. A listed folder marks what lies under it,
    // and a listed file marks only itself.
    device.set("romPaths", "\\Windows;\\My Documents\\Built In.vk2");
    device.writeFile("\\Windows\\start.vk2", "rom");
    device.writeFile("\\My Documents\\Built In.vk2", "rom");
    device.writeFile("\\My Documents\\mine.vk2", "ram");
    const auto session = SimulatedDeviceLink().startSession();

    EXPECT_TRUE(session->files().find("\\windows\\start.vk2")->inRom);
    const auto documents = session->files().list("\\My Documents");
    ASSERT_TRUE(documents);
    for (const FileEntry& entry : *documents) {
        EXPECT_EQ(entry.inRom, entry.name == "Built In.vk2") << entry.name.toStdString();
    }
    std::error_code error;
    // Replacing a ROM file fails with read_only_file_system, and removing one returns false.
    EXPECT_EQ(session->files().createReplacement("\\My Documents\\Built In.vk2", "t.DUV", error),
              nullptr);
    EXPECT_EQ(error, std::errc::read_only_file_system);
    EXPECT_FALSE(session->files().remove("\\Windows\\start.vk2"));
}

TEST(DeviceLinkTest, SpecialFoldersComeFromTheProfile)
{
    TestDevice device;
    // Without profile keys the special folders are \Temp and \My Documents. Keys set later take
    // effect for sessions started afterwards.
    EXPECT_EQ(SimulatedDeviceLink().startSession()->tempPath(), "\\Temp");
    EXPECT_EQ(SimulatedDeviceLink().startSession()->personalPath(), "\\My Documents");
    device.set("personalPath", "\\Storage\\My Documents");
    device.set("tempPath", "\\Storage\\Temp");
    EXPECT_EQ(SimulatedDeviceLink().startSession()->tempPath(), "\\Storage\\Temp");
    EXPECT_EQ(SimulatedDeviceLink().startSession()->personalPath(), "\\Storage\\My Documents");
}

} // namespace
