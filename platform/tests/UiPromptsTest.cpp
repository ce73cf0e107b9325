/*
 * Tests the prompt service in two forms. ScriptedUiPrompts records every prompt and answers it
 * from a queue of scripted answers; it aborts with a message when no answer fits, and tests drive
 * it directly. The default Qt implementation shows real dialogs. whenShown drives those dialogs by
 * polling for the active modal widget from inside the dialog's own event loop and then clicking,
 * accepting or rejecting it. Further tests cover prompts raised from worker threads and prompts of
 * cancelled BackgroundTasks. The last tests install DeviceScreenPlacement as the WindowPlacement
 * service and check that dialogs, colour swatches, frames and menus fit small screens. They also
 * check that popups of a bar registered with KeepPopupsAboveBar open above it.
 */
#include "platform/BackgroundTask.h"
#include "platform/ScriptedUiPrompts.h"
#include "platform/WindowPlacement.h"
#include "testsupport/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <gmock/gmock.h>
#include <thread>

using namespace platform;

namespace {

// Acts on the next modal dialog of type Dialog as soon as it is shown.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> act)
{
    // Parented to qApp, so a timer that never finds its dialog is still deleted with the
    // application.
    auto* poll = new QTimer(qApp);
    // It must be started before the prompt call, because that call blocks in the dialog's modal
    // loop; the timer fires inside that loop.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // qobject_cast gives null when there is no modal widget or it is of another type, so
        // polling goes on.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // deleteLater is used because this runs inside the timer's own slot. stop() keeps a
            // second timeout from running act again if act spins a nested loop.
            poll->deleteLater();
            poll->stop();
            act(dialog);
        }
    });
    // Polls every 5 ms.
    poll->start(5);
}

class ScriptedUiPromptsTest : public ::testing::Test
{
protected:
    // A fresh script per test, so no answer is carried over from one test to the next.
    ScriptedUiPrompts prompts;
};

TEST_F(ScriptedUiPromptsTest, RecordsEveryPromptInOrderAndAnswersFromTheScript)
{
    // Answers are consumed in queue order; each prompt takes the next one, so these must match the
    // order of the calls below.
    prompts.answerMessage(PromptAnswer::No);
    prompts.answerSaveFile("/home/tavish/My Wallet.vk2");
    // std::nullopt scripts a cancelled open-file dialog.
    prompts.answerOpenFile(std::nullopt);
    prompts.answerFolder("/home/tavish/icons");
    prompts.answerColor(QColor(0x12, 0xAB, 0x05));

    EXPECT_EQ(prompts.message({.text = "Delete this card?",
                               .caption = "Vessik",
                               .icon = PromptIcon::Warning,
                               .buttons = PromptButtons::YesNo,
                               .defaultAnswer = PromptAnswer::No}),
              PromptAnswer::No);
    EXPECT_EQ(prompts.saveFile({.caption = "New Wallet",
                                .fileName = "My Wallet.vk2",
                                .filter = "Wallet Files (*.vk2)",
                                .defaultSuffix = "vk2"}),
              QString("/home/tavish/My Wallet.vk2"));
    EXPECT_EQ(prompts.openFile({.filter = "Wallet Files (*.vk2)"}), std::nullopt);
    EXPECT_EQ(prompts.browseFolder({.folder = "/home"}), QString("/home/tavish/icons"));
    EXPECT_EQ(prompts.chooseColor({.initial = Qt::black}), QColor(0x12, 0xAB, 0x05));

    const std::vector<PromptRecord> records = prompts.records();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, PromptKind::Message);
    EXPECT_EQ(records[0].text, "Delete this card?");
    EXPECT_EQ(records[0].caption, "Vessik");
    EXPECT_EQ(records[0].icon, PromptIcon::Warning);
    EXPECT_EQ(records[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(records[0].defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(records[1].kind, PromptKind::SaveFile);
    EXPECT_EQ(records[1].fileName, "My Wallet.vk2");
    EXPECT_EQ(records[1].defaultSuffix, "vk2");
    // confirmOverwrite was not passed, yet it is recorded as true, so it defaults to on.
    EXPECT_TRUE(records[1].confirmOverwrite);
    EXPECT_EQ(records[2].kind, PromptKind::OpenFile);
    EXPECT_EQ(records[2].filter, "Wallet Files (*.vk2)");
    EXPECT_EQ(records[3].kind, PromptKind::Folder);
    EXPECT_EQ(records[3].folder, "/home");
    EXPECT_EQ(records[4].kind, PromptKind::Color);
    EXPECT_EQ(records[4].initialColor, QColor(Qt::black));
    // Every scripted answer was used; a leftover would mean a prompt that never came.
    EXPECT_EQ(prompts.unusedAnswers(), 0u);
}

TEST_F(ScriptedUiPromptsTest, InstalledPromptsAreCurrentOnlyWhileInstalled)
{
    prompts.answerMessage(PromptAnswer::Ok);
    {
        // While this is in scope, current() is the script; afterwards it returns to
        // defaultInstance().
        ScopedService<UiPrompts> useScript(prompts);
        EXPECT_EQ(&UiPrompts::current(), &prompts);
        UiPrompts::current().message({.text = "Done"});
    }
    EXPECT_EQ(&UiPrompts::current(), &UiPrompts::defaultInstance());
    EXPECT_EQ(prompts.records().size(), 1u);
}

TEST_F(ScriptedUiPromptsTest, PromptsFromSeveralThreadsAreAllRecordedAndAnswered)
{
    // 100 answers for 100 prompts from two threads. Each prompt must take exactly one answer and
    // be recorded once, leaving none unused.
    constexpr int PerThread = 50;
    for (int i = 0; i < 2 * PerThread; ++i) {
        prompts.answerMessage(PromptAnswer::Ok);
    }
    std::atomic<int> answered = 0;
    auto ask = [&] {
        for (int i = 0; i < PerThread; ++i) {
            answered += prompts.message({.text = "Copy failed"}) == PromptAnswer::Ok;
        }
    };
    std::thread first(ask);
    std::thread second(ask);
    first.join();
    second.join();

    EXPECT_EQ(answered, 2 * PerThread);
    EXPECT_EQ(prompts.records().size(), 2u * PerThread);
    EXPECT_EQ(prompts.unusedAnswers(), 0u);
}

using ScriptedUiPromptsDeathTest = ScriptedUiPromptsTest;

TEST_F(ScriptedUiPromptsDeathTest, FailsLoudlyWhenTheScriptDoesNotFitThePrompt)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test program
    // instead of a plain fork, since this process may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With an empty script, the call must abort and name the prompt's text.
    EXPECT_DEATH(prompts.message({.text = "Unscripted question"}),
                 "no answer scripted for the message box \"Unscripted question\"");
    // An answer of the wrong kind aborts, naming both the prompt and the kind of the queued
    // answer; the '?' is escaped because the expected text is a regular expression.
    EXPECT_DEATH(
        {
            prompts.answerOpenFile("/tmp/a.vk2");
            prompts.message({.text = "Replace the file?"});
        },
        "message box \"Replace the file\\?\".*next scripted answer is for the open-file dialog");
    // Cancel is not among the YesNo buttons, so the scripted answer cannot be given.
    EXPECT_DEATH(
        {
            prompts.answerMessage(PromptAnswer::Cancel);
            prompts.message({.text = "Dial 555?", .buttons = PromptButtons::YesNo});
        },
        "has no button for the scripted answer");
}

class QtUiPromptsTest : public ::testing::Test
{
protected:
    // The real implementation, which shows Qt dialogs.
    UiPrompts& prompts = UiPrompts::defaultInstance();
};

TEST_F(QtUiPromptsTest, MessageBoxShowsThePromptAndReturnsTheClickedButton)
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    bool topmost = false;
    // Everything is captured inside the callback, because the box is gone once message() returns.
    whenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(box->defaultButton());
        format = box->textFormat();
        topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Yes)->click();
    });

    const PromptAnswer answer = prompts.message({.text = "<b>Old.vk2</b> exists. Overwrite?",
                                                 .caption = "Sync Pair Wizard",
                                                 .icon = PromptIcon::Warning,
                                                 .buttons = PromptButtons::YesNo,
                                                 .defaultAnswer = PromptAnswer::No,
                                                 .topmost = true});

    EXPECT_EQ(answer, PromptAnswer::Yes);
    EXPECT_EQ(text, "<b>Old.vk2</b> exists. Overwrite?");
    // The text holds markup but must be shown as plain text, so the tags appear literally.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, "Sync Pair Wizard");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_TRUE(topmost);
}

// Rejecting the box, as closing its window does, answers with the last button of the set: Cancel
// for OkCancel, No for YesNo, Ok for Ok alone.
TEST_F(QtUiPromptsTest, ClosingTheBoxAnswersWithItsLastButton)
{
    struct Case
    {
        PromptButtons buttons;
        PromptAnswer expected;
    };
    for (const Case& c : {Case{PromptButtons::OkCancel, PromptAnswer::Cancel},
                          Case{PromptButtons::YesNo, PromptAnswer::No},
                          Case{PromptButtons::Ok, PromptAnswer::Ok}}) {
        whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
        EXPECT_EQ(prompts.message({.text = "Closed", .buttons = c.buttons}), c.expected);
    }
}

// The prompt is raised from a std::thread, yet the box must live on qApp's thread. The main thread
// therefore keeps pumping events until the worker finishes, since the box can only appear while
// the user interface thread processes them.
TEST_F(QtUiPromptsTest, AWorkerThreadsPromptIsShownOnTheUserInterfaceThread)
{
    QThread* boxThread = nullptr;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        boxThread = box->thread();
        box->button(QMessageBox::Ok)->click();
    });
    std::atomic<bool> done = false;
    PromptAnswer answer = PromptAnswer::Cancel;
    std::thread worker([&] {
        answer = prompts.message({.text = "There was an error copying the selected file."});
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();

    EXPECT_EQ(answer, PromptAnswer::Ok);
    EXPECT_EQ(boxThread, qApp->thread());
}

// Each prompt runs inside a BackgroundTask that is cancelled as soon as its dialog shows. The
// dialog must then close by itself, and the prompt returns its no-answer value: No for a YesNo
// box, std::nullopt for the file and colour dialogs.
TEST_F(QtUiPromptsTest, APromptOfACancelledTaskClosesAndGivesNoAnswer)
{
    struct Case
    {
        const char* kind;
        std::function<bool(UiPrompts&)> askUnanswered;
    };
    const Case cases[] = {
        {"message box",
         [](UiPrompts& ui) {
             return ui.message({.text = "Replace the file?", .buttons = PromptButtons::YesNo}) ==
                    PromptAnswer::No;
         }},
        {"open-file dialog", [](UiPrompts& ui) { return !ui.openFile({}).has_value(); }},
        {"colour dialog", [](UiPrompts& ui) { return !ui.chooseColor({}).has_value(); }},
    };
    for (const Case& c : cases) {
        QObject context;
        BackgroundTask task;
        std::optional<bool> unanswered;
        // QDialog matches all three kinds, since QMessageBox, QFileDialog and QColorDialog each
        // derive from it.
        whenShown<QDialog>([&task](QDialog*) { task.cancel(); });
        ASSERT_TRUE(task.start(
            context, [this, ask = c.askUnanswered](const TaskChannel&) { return ask(prompts); },
            [&](bool result) { unanswered = result; }));
        // The task's finishing callback fills unanswered; the case fails if that never happens.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return unanswered.has_value(); })) << c.kind;
        EXPECT_TRUE(*unanswered) << c.kind;
        // A dialog left open here would be found by the next case's poller.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.kind << " left open";
    }
}

// "Travel" is typed without an extension, and the default suffix must be appended to a path in the
// starting folder. confirmOverwrite = false must turn into the dialog's DontConfirmOverwrite
// option.
TEST_F(QtUiPromptsTest, SaveDialogAddsTheDefaultSuffixAndCancelGivesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        mode = dialog->acceptMode();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // The name field is found by its object name among the dialog's widgets.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("Travel");
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<QString> chosen = prompts.saveFile({.folder = folder.path(),
                                                            .fileName = "My Wallet.vk2",
                                                            .filter = "Wallet Files (*.vk2)",
                                                            .defaultSuffix = "vk2",
                                                            .confirmOverwrite = false});
    EXPECT_EQ(chosen, folder.filePath("Travel.vk2"));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(confirmsOverwrite);

    // Rejecting the dialog gives no path.
    whenShown<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(prompts.openFile({.folder = folder.path()}), std::nullopt);
}

TEST_F(QtUiPromptsTest, FolderBrowserReturnsTheChosenFolderOrNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("icons"));
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        // Selecting the subfolder and accepting returns exactly that folder's path.
        dialog->selectFile(folder.filePath("icons"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(prompts.browseFolder({.folder = folder.path()}), folder.filePath("icons"));

    whenShown<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(prompts.browseFolder({.folder = folder.path()}), std::nullopt);
}

TEST_F(QtUiPromptsTest, ColourDialogReturnsTheChosenColourOrNothing)
{
    QColor shown;
    whenShown<QColorDialog>([&](QColorDialog* dialog) {
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x12, 0xAB, 0x05));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(prompts.chooseColor({.initial = QColor(Qt::red)}), QColor(0x12, 0xAB, 0x05));
    EXPECT_EQ(shown, QColor(Qt::red));

    whenShown<QColorDialog>([](QColorDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(prompts.chooseColor({}), std::nullopt);
}

// A device's screen of the size, with every window of the program placed inside it.
class DeviceScreenPromptsTest : public ::testing::TestWithParam<QSize>
{
protected:
    // The screen widget takes the parameter's size. The members are declared in the order screen,
    // placement, service, so the service is uninstalled before the placement and the screen are
    // destroyed.
    DeviceScreenPromptsTest()
    {
        m_screen.setFixedSize(GetParam());
        m_screen.show();
    }

    // The swatches of the chooser, the basic colours first.
    static QList<QAbstractButton*> Swatches(QDialog& dialog)
    {
        return dialog.findChildren<QAbstractButton*>(QStringLiteral("colorSwatch"));
    }

    // Every part lies inside the dialog at no less than the size it needs to show itself.
    static void ExpectWhole(QDialog& dialog)
    {
        // A dialog on the device fills the screen exactly.
        EXPECT_EQ(dialog.size(), GetParam());
        const QRect inside(QPoint(0, 0), dialog.size());
        const QList<QWidget*> parts = dialog.findChildren<QWidget*>();
        for (QWidget* part : parts) {
            // Hidden parts are skipped; only what is shown has to fit.
            if (!part->isVisibleTo(&dialog)) {
                continue;
            }
            // The part's rectangle in dialog coordinates, to compare against the dialog's own
            // area.
            const QRect placed(part->mapTo(&dialog, QPoint(0, 0)), part->size());
            const QString name = QString::fromLatin1(part->metaObject()->className()) +
                                 QLatin1Char(' ') + part->objectName();
            EXPECT_TRUE(inside.contains(placed)) << name.toStdString();
            // Only labels, spin boxes and buttons must also get at least their minimum size hint.
            if (qobject_cast<QLabel*>(part) || qobject_cast<QAbstractSpinBox*>(part) ||
                qobject_cast<QAbstractButton*>(part)) {
                const QSize needed = part->minimumSizeHint();
                EXPECT_GE(part->width(), needed.width()) << name.toStdString();
                EXPECT_GE(part->height(), needed.height()) << name.toStdString();
            }
        }
    }

    QWidget m_screen;
    DeviceScreenPlacement m_placement{m_screen};
    ScopedService<WindowPlacement> m_usePlacement{m_placement};
};

// The chooser must show 64 swatches. The first 48 follow QColorDialog::standardColor order, so
// tapping swatch 5 must return standardColor(5).
TEST_P(DeviceScreenPromptsTest, ShowsEveryColourWholeAndReturnsTheOneTapped)
{
    int swatches = 0;
    whenShown<QDialog>([&](QDialog* dialog) {
        ExpectWhole(*dialog);
        const QList<QAbstractButton*> shown = Swatches(*dialog);
        swatches = static_cast<int>(shown.size());
        // Guarded so that a short list fails the count check rather than indexing past the end.
        if (swatches > 5) {
            QTest::mouseClick(shown.at(5), Qt::LeftButton);
        }
        dialog->accept();
    });
    EXPECT_EQ(UiPrompts::defaultInstance().chooseColor({.initial = QColor(Qt::red)}),
              QColorDialog::standardColor(5));
    EXPECT_EQ(swatches, 48 + 16);
}

// The three spin boxes take 0x12, 0xAB and 0x05 in order, and the add button stores the result. It
// must appear as swatch 48, the first after the basic ones, and its accessible name parses back to
// that colour.
TEST_P(DeviceScreenPromptsTest, AColourOfOnesOwnIsTypedAndKeptAmongTheCustomOnes)
{
    QColor custom;
    whenShown<QDialog>([&](QDialog* dialog) {
        const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
        auto* add = dialog->findChild<QAbstractButton*>(QStringLiteral("addCustomColor"));
        if (boxes.size() == 3 && add != nullptr) {
            const int values[] = {0x12, 0xAB, 0x05};
            for (int i = 0; i < 3; ++i) {
                // Selecting all first makes the typed digits replace the old value instead of
                // adding to it.
                boxes.at(i)->selectAll();
                QTest::keyClicks(boxes.at(i), QString::number(values[i]));
            }
            add->click();
        }
        const QList<QAbstractButton*> shown = Swatches(*dialog);
        custom = shown.size() > 48 ? QColor::fromString(shown.at(48)->accessibleName()) : QColor();
        // Closed whatever it holds: a dialog left open would keep the test waiting.
        dialog->accept();
    });
    EXPECT_EQ(UiPrompts::defaultInstance().chooseColor({}), QColor(0x12, 0xAB, 0x05));
    EXPECT_EQ(custom, QColor(0x12, 0xAB, 0x05));

    whenShown<QDialog>([](QDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(UiPrompts::defaultInstance().chooseColor({}), std::nullopt);
}

// The file dialog fills the device's width, and its folder box stays visible at least half that
// width. If the box is not found, folderBoxWidth stays 0 and the last check fails.
TEST_P(DeviceScreenPromptsTest, TheFileDialogKeepsItsFolderBoxWhole)
{
    QTemporaryDir folder;
    int folderBoxWidth = 0;
    int dialogWidth = 0;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialogWidth = dialog->width();
        if (auto* folders = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
            EXPECT_TRUE(folders->isVisibleTo(dialog));
            folderBoxWidth = folders->width();
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(UiPrompts::defaultInstance().openFile({.folder = folder.path()}), std::nullopt);
    EXPECT_EQ(dialogWidth, GetParam().width());
    // The folder box takes the row beside its label, the buttons go under it; a long path is
    // shortened in it.
    EXPECT_GE(folderBoxWidth, dialogWidth / 2);
}

// The box is grabbed as an image; the midpoints of all four edges must differ from its window
// colour, so it draws a frame of its own.
TEST_P(DeviceScreenPromptsTest, AMessageStandsInAFrameOfItsOwn)
{
    QImage picture;
    QColor page;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        picture = box->grab().toImage();
        page = box->palette().color(QPalette::Window);
        box->button(QMessageBox::Ok)->click();
    });
    (void)UiPrompts::defaultInstance().message(
        {.text = QStringLiteral("The wallet was changed by another program.")});
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width();
    const int h = picture.height();
    for (const QPoint edge :
         {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
        EXPECT_NE(picture.pixelColor(edge), page) << edge.x() << "," << edge.y();
    }
}

// The bar is registered with KeepPopupsAboveBar. A menu of a key inside it, opened below the key,
// must end just above the bar at its natural size, and so must its submenu. A context menu of a
// widget outside the bar is only kept inside the screen.
TEST_P(DeviceScreenPromptsTest, APopupOfABarOpensAboveTheBarAndOthersMayGoBelowIt)
{
    const int barHeight = 26;
    QWidget bar(&m_screen);
    bar.setGeometry(0, m_screen.height() - barHeight, m_screen.width(), barHeight);
    bar.show();
    KeepPopupsAboveBar(bar);
    QToolButton key(&bar);
    key.setGeometry(m_screen.width() / 2, 0, m_screen.width() / 2, barHeight);
    key.show();
    QMenu menu(&key);
    for (int item = 0; item < 5; ++item) {
        menu.addAction(QStringLiteral("Item %1").arg(item));
    }
    QMenu* sub = menu.addMenu(QStringLiteral("More"));
    sub->addAction(QStringLiteral("Deeper"));
    QWidget list(&m_screen);
    list.setGeometry(0, 0, m_screen.width(), m_screen.height() - barHeight);
    list.show();
    QMenu context(&list);
    context.addAction(QStringLiteral("Cut"));
    const QRect screen = m_placement.screenArea();
    // The bar's top in global coordinates, to compare with the popups' global geometry.
    const int barTop = bar.mapToGlobal(QPoint(0, 0)).y();

    // Opened where the host would put it, below the key: it goes above the bar, whole.
    menu.popup(key.mapToGlobal(QPoint(0, barHeight)));
    EXPECT_TRUE(screen.contains(menu.geometry()));
    // QRect::bottom() is inclusive, so barTop - 1 means the menu's last row sits directly above
    // the bar.
    EXPECT_EQ(menu.geometry().bottom(), barTop - 1);
    EXPECT_EQ(menu.size(), menu.sizeHint());
    // So does what it opens, wherever it would go.
    sub->popup(QPoint(screen.right(), screen.bottom()));
    EXPECT_TRUE(screen.contains(sub->geometry()));
    EXPECT_LT(sub->geometry().bottom(), barTop);
    sub->close();
    menu.close();

    // A menu of no bar only keeps inside the screen.
    context.popup(QPoint(screen.left(), screen.bottom()));
    EXPECT_TRUE(screen.contains(context.geometry()));
    // Opened at the screen's bottom left, the context menu stays there rather than being moved
    // above the bar.
    EXPECT_EQ(context.geometry().bottom(), screen.bottom());
    context.close();
}

// Portrait, landscape and square screens.
INSTANTIATE_TEST_SUITE_P(Screens, DeviceScreenPromptsTest,
                         ::testing::Values(QSize(240, 320), QSize(320, 240), QSize(240, 240)));

} // namespace
