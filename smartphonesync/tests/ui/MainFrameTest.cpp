/*
 * Drives the main window through real Qt events against the fixture's test device and temporary
 * registry. It covers sync runs and their log, conflict questions, the exit and close rules,
 * Options opened during a run, pair deletion, the saved window layout and the log's auto-scroll.
 * Message boxes are answered from the queue of the scripted prompts service, and modal dialogs
 * from a ModalDialogScript whose handlers run once the dialog is open. A run ends asynchronously,
 * so tests wait for runFinished before they check files, the log or the busy state.
 */
#include "MainFrame.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "DlgConflict.h"
#include "DlgOptions.h"
#include "FrameLayoutStore.h"
#include "LogEditCtrl.h"
#include "SyncListCtrl.h"
#include "SyncTestFixture.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

using platform::PromptAnswer;

namespace {

class MainFrameTest : public SyncFixture
{
protected:
    // Installs the scripted answers as the UiPrompts service for the fixture's lifetime; scripted
    // is declared before prompts, so it already exists when prompts is built from it.
    MainFrameTest() : prompts(scripted) {}

    // The frame is shown and made active so that QTest mouse and key events reach it; if it never
    // becomes active, the failure is recorded but the frame is still returned.
    std::unique_ptr<CMainFrame> MakeFrame(TrayPresence tray = TrayPresence::Available)
    {
        auto frame = std::make_unique<CMainFrame>(options, tray);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        return frame;
    }

    // The spy only sees signals emitted after it is created, so the run must still be going when
    // this is called; false means no runFinished arrived within 30 seconds.
    static bool WaitForRun(CMainFrame& frame)
    {
        QSignalSpy finished(&frame, &CMainFrame::runFinished);
        return finished.count() > 0 || finished.wait(30'000);
    }

    CSyncOptions options;
    platform::ScriptedUiPrompts scripted;
    platform::ScopedService<platform::UiPrompts> prompts;
};

TEST_F(MainFrameTest, SyncNowRunsAndLogsTheSummary)
{
    // The desktop file (12:00:05) is newer than the stored last sync (12:00:00) and the device
    // file (11:00:00) is older, so only the desktop side changed and the run is expected to
    // replace the device file.
    TestDevice::writeHostFile(device.desktopPath("a.vk2"), "desktop", At(12, 0, 5));
    device.writeFile("\\My Documents\\a.vk2", "device", At(11, 0, 0));
    StorePair("p", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2", At(12, 0, 0));
    auto frame = MakeFrame();
    // A line left from before the run, to show that a run clears the log when it starts.
    frame->Log()->AppendLine("a line of the previous run");

    QSignalSpy finished(frame.get(), &CMainFrame::runFinished);
    frame->Command(CommandId::SyncNow)->trigger();
    // While the run is going, the timer is stopped and the commands that change pairs, start
    // another run or quit are disabled; all of this comes back once runFinished arrives.
    EXPECT_TRUE(frame->IsBusy());
    EXPECT_EQ(frame->findChild<QTimer*>(TimerObjectName(SyncTimerId)), frame->SyncTimer());
    EXPECT_FALSE(frame->SyncTimer()->isActive());
    for (const int id :
         {CommandId::NewSyncPair, CommandId::DeleteSyncPair, CommandId::SyncNow, CommandId::Exit}) {
        EXPECT_FALSE(frame->Command(id)->isEnabled()) << id;
    }
    ASSERT_TRUE(finished.wait(30'000));
    const QString log = frame->Log()->toPlainText();
    // The log of the finished run must hold the connection line, the replacement of the device
    // file and the closing summary.
    EXPECT_FALSE(log.contains("previous run")) << "every run starts with an empty log";
    EXPECT_TRUE(log.contains(": Connected to Tavish's phone (Delcora SP-200)!\n"));
    EXPECT_TRUE(log.contains("Replaced device file \\My Documents\\a.vk2 with desktop file"));
    EXPECT_TRUE(log.endsWith(": 1 of 1 pairs synced successfully.\n")) << log.toStdString();
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_TRUE(frame->SyncTimer()->isActive());
    EXPECT_TRUE(frame->Command(CommandId::SyncNow)->isEnabled());
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\a.vk2")), "desktop");
}

TEST_F(MainFrameTest, ARunOfManyPairsIsLaidOutInBatchesNotLineByLine)
{
    // Every pair has both files at 11:00 and a last sync of 12:00, so each of the 300 pairs writes
    // two log lines. With the connection and the summary that makes 602 lines.
    constexpr int Pairs = 300;
    for (int i = 0; i < Pairs; ++i) {
        const QString name = QStringLiteral("w%1.vk2").arg(i);
        TestDevice::writeHostFile(device.desktopPath(name), "desktop", At(11, 0, 0));
        device.writeFile("\\My Documents\\" + name, "device", At(11, 0, 0));
        StorePair(QStringLiteral("p%1").arg(i), device.desktopPath(name), "\\My Documents\\" + name,
                  At(12, 0, 0));
    }
    auto frame = MakeFrame();
    int layouts = 0;
    int largestLayout = 0;
    QTextDocument* document = frame->Log()->document();
    QObject::connect(document, &QTextDocument::contentsChange,
                     [&layouts, &largestLayout, document, blocks = 1](int, int, int added) mutable {
                         layouts += added > 0 ? 1 : 0;
                         largestLayout = std::max(largestLayout, document->blockCount() - blocks);
                         blocks = document->blockCount();
                     });

    frame->Command(CommandId::SyncNow)->trigger();
    ASSERT_TRUE(WaitForRun(*frame));
    const QStringList lines = frame->Log()->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    // The connection, two lines a pair and the summary.
    EXPECT_EQ(lines.size(), 2 * Pairs + 2);
    EXPECT_TRUE(lines.last().endsWith(SyncSummaryLine(Pairs, Pairs)));
    // With 602 lines, layouts * 10 < 602 allows at most 60 layouts, so lines must reach the log in
    // batches.
    EXPECT_LT(layouts * 10, lines.size()) << layouts << " layouts";
    // Neither during the run nor at its end does the window lay out more than a slice at once.
    EXPECT_LE(largestLayout, CLogEditCtrl::SliceLines);
}

TEST_F(MainFrameTest, TheConflictIsAskedInTheWindow)
{
    // Both sides changed after the last sync (desktop 12:00:05, device 12:00:09), so the run has
    // to ask which file to keep.
    TestDevice::writeHostFile(device.desktopPath("a.vk2"), "desktop", At(12, 0, 5));
    device.writeFile("\\My Documents\\a.vk2", "device", At(12, 0, 9));
    StorePair("p", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2", At(12, 0, 0));
    auto frame = MakeFrame();
    ModalDialogScript dialogs;
    // The dialog opens with replacing the device file chosen. The script picks replacing the
    // desktop file instead, so the desktop file is expected to end up holding the device text.
    dialogs.Then<CDlgConflict>([](CDlgConflict& dialog) {
        EXPECT_TRUE(
            dialog.findChild<QRadioButton*>(ControlObjectName(DlgConflictControl::ReplaceDevice))
                ->isChecked());
        QTest::mouseClick(
            dialog.findChild<QRadioButton*>(ControlObjectName(DlgConflictControl::ReplaceDesktop)),
            Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Ok)),
                          Qt::LeftButton);
    });
    frame->OnSyncNow();
    ASSERT_TRUE(WaitForRun(*frame));
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("a.vk2")), "device");
}

TEST_F(MainFrameTest, AnAbortedRunClosesItsConflictQuestionAndLeavesThePair)
{
    TestDevice::writeHostFile(device.desktopPath("a.vk2"), "desktop", At(12, 0, 5));
    device.writeFile("\\My Documents\\a.vk2", "device", At(12, 0, 9));
    StorePair("p", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2", At(12, 0, 0));
    auto frame = MakeFrame();
    CMainFrame* window = frame.get();
    QPointer<CDlgConflict> asked;
    ModalDialogScript dialogs;
    // The engine is aborted from inside the open conflict dialog. QPointer goes null once the
    // dialog object is destroyed, which is how the test sees that the frame closed it.
    dialogs.Then<CDlgConflict>([window, &asked](CDlgConflict& dialog) {
        asked = &dialog;
        window->Engine().Abort();
    });
    frame->OnSyncNow();
    ASSERT_TRUE(WaitForRun(*frame));
    EXPECT_TRUE(asked.isNull()) << "the question of the aborted run is closed";
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("a.vk2")), "desktop");
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\a.vk2")), "device");
    // Neither file changed and the pair keeps its stored last sync time, so the aborted run left
    // the pair as it was.
    EXPECT_EQ(LoadPair("p")->LastSync(), SystemTimeOf(At(12, 0, 0)));
}

TEST_F(MainFrameTest, ExitIsIgnoredWhileBusy)
{
    auto frame = MakeFrame();
    QSignalSpy exits(frame.get(), &CMainFrame::exitRequested);
    // A connect delay of an hour keeps the run busy, so the second OnSyncNow lands while a run is
    // going and must start nothing.
    device.set("connectDelay", "3600000");
    frame->OnSyncNow();
    ASSERT_TRUE(frame->IsBusy());
    frame->OnSyncNow();
    // The tray's last action carries the Exit command id. It stays enabled while busy, but
    // triggering it, like the disabled window command, must not emit exitRequested.
    QAction* trayExit = frame->TrayMenu()->actions().last();
    ASSERT_EQ(trayExit->data().toInt(), CommandId::Exit);
    EXPECT_TRUE(trayExit->isEnabled());
    trayExit->trigger();
    frame->Command(CommandId::Exit)->trigger();
    EXPECT_EQ(exits.count(), 0);

    // Disconnecting and aborting end the run; processEvents then delivers the end of the run to
    // the frame so that IsBusy clears before exit is tried again.
    device.set("connected", "0");
    frame->Engine().AbortAndWait();
    QCoreApplication::processEvents();
    ASSERT_FALSE(frame->IsBusy());
    trayExit->trigger();
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(MainFrameTest, CloseHidesWithoutQuitting)
{
    auto frame = MakeFrame(TrayPresence::Available);
    QSignalSpy exits(frame.get(), &CMainFrame::exitRequested);
    // close returns false because the close event is refused; with a tray present the window is
    // hidden, and the tray's default action shows it again, not minimised.
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(exits.count(), 0);
    frame->TrayMenu()->defaultAction()->trigger();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(MainFrameTest, WithoutANotificationAreaCloseMinimises)
{
    auto frame = MakeFrame(TrayPresence::Absent);
    EXPECT_FALSE(frame->HasTray());
    // With no notification area the close is still refused, but the window is minimised instead of
    // hidden, and OnRestore brings it back.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isMinimized());
    frame->OnRestore();
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(MainFrameTest, OptionsOpenedDuringARunHoldTheBusyStateUntilTheyClose)
{
    auto frame = MakeFrame();
    device.set("connectDelay", "3600000");
    frame->OnSyncNow();
    ASSERT_TRUE(frame->Engine().IsBusy());
    CMainFrame* window = frame.get();
    // Triggering Options blocks in the modal dialog, so this zero-delay callback runs inside the
    // dialog's event loop while the dialog is open.
    QTimer::singleShot(0, [window] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The run ends while the dialog is open.
        window->Engine().AbortAndWait();
        QCoreApplication::processEvents();
        // Even after its run ended, the frame stays busy while Options is open: the timer stays
        // stopped, Sync Now stays disabled, and neither OnTimer nor OnSyncNow starts the engine.
        EXPECT_TRUE(window->IsBusy());
        EXPECT_FALSE(window->SyncTimer()->isActive());
        EXPECT_FALSE(window->Command(CommandId::SyncNow)->isEnabled());
        window->OnTimer();
        window->OnSyncNow();
        EXPECT_FALSE(window->Engine().IsBusy()) << "no run starts while Options is open";
        dialog->findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval))
            ->setText("60");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    frame->Command(CommandId::Options)->trigger();

    // Once the dialog is accepted, the busy state clears and the timer restarts at 60 seconds,
    // that is 60 × 1000 = 60,000 ms.
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_TRUE(frame->Command(CommandId::SyncNow)->isEnabled());
    EXPECT_TRUE(frame->SyncTimer()->isActive());
    EXPECT_EQ(frame->SyncTimer()->interval(), 60'000) << "the new interval applies at once";
}

TEST_F(MainFrameTest, OptionsRestartTheTimerWithTheNewInterval)
{
    auto frame = MakeFrame();
    // Before any Options change the timer runs at 10,000 ms.
    EXPECT_EQ(frame->SyncTimer()->interval(), 10'000) << "the first run one interval after start";
    ASSERT_EQ(options.Save(), platform::RegResult::Ok);
    QTimer::singleShot(0, [] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval))
            ->setText("60");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    frame->Command(CommandId::Options)->trigger();
    EXPECT_TRUE(frame->SyncTimer()->isActive());
    EXPECT_EQ(frame->SyncTimer()->interval(), 60'000);
    EXPECT_FALSE(frame->IsBusy());
}

// answer is the reply to the delete confirmation. keyGone removes the stored key of the selected
// pair before Delete is pressed. deleted says whether the row is expected to leave the list.
struct DeleteCase
{
    const char* name;
    PromptAnswer answer;
    bool keyGone; // the key was deleted behind the list's back
    bool deleted;
};

class DeleteTest : public MainFrameTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteTest, DeleteAsksThenRemovesThePair)
{
    // "second" has desktop path /d/a.vk2, which sorts before /d/b.vk2, so row 0 is the pair
    // "second" and that is the one the click selects.
    StorePair("first", "/d/b.vk2", "\\b.vk2", At(8, 0, 0));
    StorePair("second", "/d/a.vk2", "\\a.vk2", At(8, 0, 0));
    auto frame = MakeFrame();
    CSyncListCtrl* list = frame->PairList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "/d/a.vk2") << "rows sorted by desktop path";
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(list->topLevelItem(0)->isSelected());
    if (GetParam().keyGone) {
        CSyncPair gone;
        gone.SetKeyName("second");
        EXPECT_EQ(gone.DeleteKey(), 1);
    }
    // Two answers are queued: the first goes to the confirmation, and the Ok goes to the warning
    // that appears only when the delete fails.
    scripted.answerMessage(GetParam().answer);
    scripted.answerMessage(PromptAnswer::Ok);
    QTest::keyClick(list, Qt::Key_Delete);

    const auto records = scripted.records();
    // When the key is already gone, the delete fails, the row stays, and a second prompt with the
    // delete-failed text is shown as a warning.
    ASSERT_EQ(records.size(), GetParam().keyGone ? 2u : 1u) << "a refused delete is shown";
    if (GetParam().keyGone) {
        EXPECT_EQ(records.back().text, LoadResString(SyncStringId::PairDeleteFailed));
        EXPECT_EQ(records.back().icon, platform::PromptIcon::Warning);
    }
    EXPECT_EQ(records.front().text, "Are you sure you want to delete the selected Sync Pair?");
    EXPECT_EQ(records.front().caption, "Smartphone File Sync Utility");
    EXPECT_EQ(records.front().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(list->topLevelItemCount(), GetParam().deleted ? 1 : 2);
    // "second" can still be loaded only when neither the delete nor the test's own DeleteKey
    // removed it.
    EXPECT_EQ(LoadPair("second").has_value(), !GetParam().deleted && !GetParam().keyGone);
    EXPECT_TRUE(LoadPair("first").has_value());
    EXPECT_FALSE(frame->IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Table, DeleteTest,
                         ::testing::Values(DeleteCase{"no", PromptAnswer::No, false, false},
                                           DeleteCase{"failure", PromptAnswer::Yes, true, false},
                                           DeleteCase{"success", PromptAnswer::Yes, false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainFrameTest, PlacementAndBandOrderComeBackAtTheNextStart)
{
    {
        auto frame = MakeFrame();
        // The toolbar is moved in front of the command bar on the same row: its row break is
        // removed and it is inserted before the command bar. OnFileExit then stores the layout
        // under LayoutKeyPath.
        frame->setGeometry(QRect(40, 50, 640, 420));
        QToolBar* commandBar = frame->Bands().at(0);
        QToolBar* toolbar = frame->Bands().at(1);
        frame->removeToolBarBreak(toolbar);
        frame->removeToolBar(toolbar);
        frame->insertToolBar(commandBar, toolbar);
        toolbar->show();
        QCoreApplication::processEvents();
        QSignalSpy exits(frame.get(), &CMainFrame::exitRequested);
        frame->OnFileExit();
        ASSERT_EQ(exits.count(), 1);
    }
    platform::RegKey key;
    ASSERT_EQ(key.open(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                       QString::fromLatin1(CMainFrame::LayoutKeyPath)),
              platform::RegResult::Ok);
    QByteArray placement;
    EXPECT_EQ(key.queryBinary(u"WndPlacement", placement), platform::RegResult::Ok);
    // The stored window placement is a 44-byte binary value, and the band order is stored as DWORD
    // values.
    EXPECT_EQ(placement.size(), 44);
    quint32 first = 0;
    EXPECT_EQ(key.queryDword(u"ReBar0_ID", first), platform::RegResult::Ok);
    EXPECT_EQ(first, 60161u);

    // A second frame built from the same registry has to restore the normal geometry and put the
    // toolbar to the left of the command bar, on the same row.
    auto restarted = std::make_unique<CMainFrame>(options, TrayPresence::Available);
    restarted->ShowAtStartup(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(restarted->normalGeometry(), QRect(40, 50, 640, 420));
    EXPECT_LT(restarted->Bands().at(1)->x(), restarted->Bands().at(0)->x())
        << "the toolbar comes first, on the same row";
    EXPECT_EQ(restarted->Bands().at(1)->y(), restarted->Bands().at(0)->y());
}

struct FollowCase
{
    const char* name;
    bool scrolledUp;
    // selectFrom and selectTo are character positions in the log. Giving them in both orders
    // leaves the selection anchor on either side of the cursor.
    int selectFrom; // -1: caret at the end, no selection
    int selectTo;
};

class LogFollowTest : public ::testing::TestWithParam<FollowCase>
{
};

TEST_P(LogFollowTest, TheLogFollowsOnlyAUserAtItsEnd)
{
    CLogEditCtrl log;
    log.resize(300, 120);
    log.show();
    // Forty lines in a 120-pixel-high view are enough to make the log scroll, and each appended
    // line leaves the scroll bar at its maximum.
    for (int i = 0; i < 40; ++i) {
        log.AppendLine(QStringLiteral("line %1").arg(i));
    }
    QScrollBar* bar = log.verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum()) << "following while at the end";
    if (GetParam().scrolledUp) {
        bar->setValue(3);
    }
    if (GetParam().selectFrom >= 0) {
        QTextCursor cursor = log.textCursor();
        cursor.setPosition(GetParam().selectFrom);
        cursor.setPosition(GetParam().selectTo, QTextCursor::KeepAnchor);
        log.setTextCursor(cursor);
    }
    const int before = bar->value();
    const int anchor = log.textCursor().anchor();
    const int position = log.textCursor().position();

    log.AppendLine("the new line");
    // The log follows only when the view is at its end and nothing is selected. Otherwise both the
    // scroll value and the cursor's anchor and position must stay as they were.
    const bool follows = !GetParam().scrolledUp && GetParam().selectFrom < 0;
    if (follows) {
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_GT(bar->value(), before);
    } else {
        EXPECT_EQ(bar->value(), before);
        EXPECT_EQ(log.textCursor().anchor(), anchor);
        EXPECT_EQ(log.textCursor().position(), position);
    }
    // AppendLine puts text before the line, ending in ": ", and a newline after it.
    EXPECT_TRUE(log.toPlainText().endsWith(": the new line\n"));
    log.AppendLine("");
    EXPECT_TRUE(log.toPlainText().endsWith(": the new line\n")) << "an empty text adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, LogFollowTest,
                         ::testing::Values(FollowCase{"following", false, -1, -1},
                                           FollowCase{"scrolled_up", true, -1, -1},
                                           FollowCase{"forward_selection", true, 20, 40},
                                           FollowCase{"backward_selection", true, 40, 20},
                                           FollowCase{"selection_at_end", false, 40, 60}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
