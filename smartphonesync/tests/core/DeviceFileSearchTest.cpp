/*
 * Checks the wallet search on a simulated device. SetUp fills the device with wallets and other
 * files, some inside excluded folders and some outside them. Search runs one whole search and
 * collects each reported path and each listing pattern, and the tests compare these with what
 * should be found. The static rules for folder names and file names are checked on their own.
 */
#include "DeviceFileSearch.h"

#include "platform/DeviceLink.h"
#include "testsupport/DeviceLinkTestDevice.h"

#include <gmock/gmock.h>
#include <unistd.h>

using ::testing::UnorderedElementsAreArray;

namespace {

class DeviceFileSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // romPaths is a semicolon-separated list. \Rom.vk2 is both listed here and written below,
        // and the expected results leave it out.
        device.set("romPaths", "\\Windows;\\Rom.vk2");
        for (const char* path :
             {"\\My Documents\\a.vk2", "\\My Documents\\Upper.VK2", "\\Storage Card\\Temp\\c.vk2",
              "\\Storage Card\\Deep\\er\\d.vk2", "\\Windowsfoo\\e.vk2", "\\Rom.vk2",
              "\\Windows\\w.vk2", "\\Temp\\t.vk2", "\\Storage\\Windows\\s.vk2",
              "\\Storage\\Program Files\\p.vk2", "\\Profiles\\guest\\g.vk2",
              "\\My Documents\\a.vk2.bak", "\\My Documents\\notes.txt", "\\My Documents\\vk2"}) {
            device.writeFile(path, "wallet");
        }
        // This wallet has no bytes and is not among the expected results, so an empty file is
        // passed over.
        device.writeFile("\\My Documents\\empty.vk2", "");
        session = platform::SimulatedDeviceLink().startSession();
        ASSERT_NE(session, nullptr);
    }

    QStringList Search(const std::function<void(CDeviceFileSearch&)>& onFound = {})
    {
        QStringList found;
        // The found callback needs the search object, which exists only once its constructor
        // returns. So the callback reads self through a reference, and self is set right after
        // construction, before Run can report anything.
        CDeviceFileSearch* self = nullptr;
        CDeviceFileSearch search(session->files(),
                                 {[this](const QString& pattern) { patterns << pattern; },
                                  [&](const QString& path) {
                                      found << path;
                                      if (onFound) {
                                          onFound(*self);
                                      }
                                  }});
        self = &search;
        search.Run();
        // Run must return with the search over, also after a Stop from inside a callback.
        EXPECT_FALSE(search.IsSearching());
        return found;
    }

    TestDevice device;
    std::unique_ptr<platform::DeviceSession> session;
    QStringList patterns;
};

TEST_F(DeviceFileSearchTest, EveryWalletOutsideTheSystemFoldersIsFound)
{
    // Upper.VK2 shows that the extension is matched without case, and d.vk2 shows that folders are
    // searched at any depth. \Windowsfoo and \Storage Card\Temp show that only whole excluded
    // folder names count.
    EXPECT_THAT(Search(), UnorderedElementsAreArray(
                              {"\\My Documents\\a.vk2", "\\My Documents\\Upper.VK2",
                               "\\Storage Card\\Temp\\c.vk2", "\\Storage Card\\Deep\\er\\d.vk2",
                               "\\Windowsfoo\\e.vk2"}));
    EXPECT_TRUE(patterns.contains("*.*"));
    EXPECT_TRUE(patterns.contains("\\My Documents\\*.*"));
    // An excluded folder is not even listed.
    EXPECT_FALSE(patterns.contains("\\Windows\\*.*"));
}

TEST_F(DeviceFileSearchTest, StopKeepsWhatWasFound)
{
    // Stop is called from the first found callback. That one path is kept and no other follows.
    const QStringList found = Search([](CDeviceFileSearch& search) { search.Stop(); });
    EXPECT_EQ(found.size(), 1);
}

TEST_F(DeviceFileSearchTest, ASymbolicLinkLoopEnds)
{
    ASSERT_EQ(::symlink(QFile::encodeName(device.rootPath()).constData(),
                        QFile::encodeName(device.hostPath("\\My Documents\\loop")).constData()),
              0);
    // The link points back at the root, yet the count stays at five, so the search does not go
    // round the loop.
    EXPECT_EQ(Search().size(), 5);
}

TEST(DeviceFileSearchRulesTest, ExcludedFoldersAndWalletNames)
{
    for (const char* folder : {"\\windows", "\\Windows", "\\STORAGE\\Windows",
                               "\\storage\\program files", "\\Profiles", "\\Temp"}) {
        EXPECT_TRUE(CDeviceFileSearch::IsExcludedFolder(folder)) << folder;
    }
    // The root, folders that only begin with an excluded name, and folders below or beside an
    // excluded one are not excluded themselves.
    for (const char* folder :
         {"", "\\Windowsfoo", "\\Storage Card\\Temp", "\\Temp\\x", "\\Storage"}) {
        EXPECT_FALSE(CDeviceFileSearch::IsExcludedFolder(folder)) << folder;
    }
    for (const char* name : {"a.vk2", "A.VK2", "a.b.Vk2", ".vk2"}) {
        EXPECT_TRUE(CDeviceFileSearch::HasWalletExtension(name)) << name;
    }
    // The name must end in .vk2: a later suffix, a missing dot or a shorter or longer extension
    // all fail.
    for (const char* name : {"a.vk2.bak", "vk2", "a.vk", "a.vk22", "a"}) {
        EXPECT_FALSE(CDeviceFileSearch::HasWalletExtension(name)) << name;
    }
}

} // namespace
