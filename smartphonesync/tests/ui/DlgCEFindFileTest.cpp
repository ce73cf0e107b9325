/*
 * Checks the dialog that searches a simulated device for wallet files. The tests cover the sorted
 * result list, button states during and after the search, refusal to close while searching, and
 * what happens when no search thread can start or nothing is found. GatedFiles wraps the session's
 * file store and holds every folder listing until Open is called, so a test can keep the search
 * running. Tests wait for the searchFinished signal with a QSignalSpy.
 */
#include "DlgCEFindFile.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "platform/DeviceLink.h"
#include "testsupport/DeviceLinkTestDevice.h"
#include "testsupport/RefusedThreads.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

namespace {

// Device files whose folder listings wait until the test lets them go.
class GatedFiles final : public platform::FileStore
{
public:
    // Only a reference is kept, so the wrapped store must outlive this object.
    explicit GatedFiles(platform::FileStore& inner) : m_inner(inner) {}

    // Sets the flag under the mutex and wakes every blocked listing. The gate never closes again
    // afterwards.
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::optional<platform::FileEntry> find(const QString& path) override
    {
        return m_inner.find(path);
    }
    // Blocks whichever thread calls list until Open. Every other call passes straight through to
    // the wrapped store.
    std::optional<std::vector<platform::FileEntry>> list(const QString& folder) override
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers both a spurious wakeup and an Open that happened before the wait
        // began.
        m_changed.wait(lock, [this] { return m_open; });
        return m_inner.list(folder);
    }
    std::unique_ptr<platform::FileReader> openRead(const QString& path,
                                                   platform::FileOpenResult& result) override
    {
        return m_inner.openRead(path, result);
    }
    std::unique_ptr<platform::FileWriter>
    createReplacement(const QString& target, const QString& name, std::error_code& error) override
    {
        return m_inner.createReplacement(target, name, error);
    }
    bool remove(const QString& path) override { return m_inner.remove(path); }
    bool removeAbandoned(const QString& path) override { return m_inner.removeAbandoned(path); }

private:
    platform::FileStore& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class DlgCEFindFileTest : public ::testing::Test
{
protected:
    DlgCEFindFileTest()
    {
        // Of these files, only three are expected in the list. The file under \Windows and the
        // ".bak" file are not shown.
        for (const char* path :
             {"\\My Documents\\b.vk2", "\\My Documents\\A.VK2", "\\Windows\\system.vk2",
              "\\Storage Card\\Temp\\card.vk2", "\\My Documents\\a.vk2.bak"}) {
            device.writeFile(path, "wallet");
        }
        // The session starts after the files are written.
        session = platform::SimulatedDeviceLink().startSession();
    }

    TestDevice device;
    std::unique_ptr<platform::DeviceSession> session;
};

TEST_F(DlgCEFindFileTest, ASearchTheSystemHasNoThreadForEndsAtOnceHavingFoundNothing)
{
    // The optional lets the dialog be built inside the scope where threads are refused and still
    // be used after that scope ends.
    std::optional<CDlgCEFindFile> dialog;
    {
        const testsupport::RefusedThreads refused;
        dialog.emplace(session->files());
    }
    dialog->show();
    const auto button = [&](int id) {
        return dialog->findChild<QPushButton*>(ControlObjectName(id));
    };
    EXPECT_FALSE(button(DlgCEFindFileControl::Stop)->isEnabled());
    EXPECT_FALSE(button(DialogButtonId::Ok)->isEnabled());
    EXPECT_TRUE(button(DialogButtonId::Cancel)->isEnabled()) << "the user can close it";
    EXPECT_EQ(
        dialog->findChild<QListWidget*>(ControlObjectName(DlgCEFindFileControl::List))->count(), 0);
}

TEST_F(DlgCEFindFileTest, TheDevicesWalletsAreListedSorted)
{
    CDlgCEFindFile dialog(session->files());
    QSignalSpy finished(&dialog, &CDlgCEFindFile::searchFinished);
    dialog.show();
    // The count check comes first because the search may already have finished, and wait would
    // then time out.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30'000));
    auto* list = dialog.findChild<QListWidget*>(ControlObjectName(DlgCEFindFileControl::List));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    EXPECT_EQ(shown, QStringList({"\\My Documents\\A.VK2", "\\My Documents\\b.vk2",
                                  "\\Storage Card\\Temp\\card.vk2"}));
    EXPECT_EQ(dialog.findChild<QLabel*>(ControlObjectName(DlgCEFindFileControl::Status))->text(),
              "Select a device file:");
    EXPECT_TRUE(dialog.findChild<QLabel*>(ControlObjectName(DlgCEFindFileControl::Folder))
                    ->text()
                    .isEmpty());
    EXPECT_FALSE(
        dialog.findChild<QPushButton*>(ControlObjectName(DlgCEFindFileControl::Stop))->isEnabled());
    auto* ok = dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Ok));
    ASSERT_TRUE(ok->isEnabled());
    // With nothing selected, OK keeps the dialog open.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "OK without a selection does nothing";
    // In sorted order, row 1 is the b.vk2 file. Clicking it selects that row, so OK can close the
    // dialog with it as the path.
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Path(), "\\My Documents\\b.vk2");
}

TEST_F(DlgCEFindFileTest, ItCannotCloseWhileSearching)
{
    GatedFiles gated(session->files());
    CDlgCEFindFile dialog(gated);
    QSignalSpy finished(&dialog, &CDlgCEFindFile::searchFinished);
    dialog.show();
    EXPECT_FALSE(
        dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Cancel))->isEnabled());
    EXPECT_FALSE(
        dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Ok))->isEnabled());
    // Escape and a direct reject are both ignored while the search runs.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    // Stop is clicked while the search thread is still blocked in list, so the dialog stays open
    // until the gate opens.
    QTest::mouseClick(dialog.findChild<QPushButton*>(ControlObjectName(DlgCEFindFileControl::Stop)),
                      Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "stopping is not the end of the walk";
    gated.Open();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30'000));
    EXPECT_TRUE(
        dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Cancel))->isEnabled());
    // After the search ends, Cancel is enabled and reject closes the dialog.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DlgCEFindFileTest, WithNothingFoundOnlyCancelIsLeft)
{
    // The device root is emptied but recreated, so the device is still present and holds no files.
    QDir(device.rootPath()).removeRecursively();
    QDir().mkpath(device.rootPath());
    CDlgCEFindFile dialog(session->files());
    QSignalSpy finished(&dialog, &CDlgCEFindFile::searchFinished);
    dialog.show();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30'000));
    EXPECT_FALSE(
        dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Ok))->isEnabled());
    EXPECT_TRUE(
        dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Cancel))->isEnabled());
}

} // namespace
