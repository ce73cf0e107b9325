// Where the Pocket PC program's windows go on a real X display, with and without a window
// manager: every dialog, prompt and menu lies inside the device's screen. With
// VESSIK_SCREENSHOTS=FOLDER each window is also saved as pocket-<device>-<kind>.png there.

#include "DeviceProfile.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "MainFrame.h"
#include "VessikApp.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/ProgramFolder.h"
#include "platform/UiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ScreenPlacementCheck.h"
#include "testsupport/TemporaryRegistry.h"
#include "testsupport/WaitUntil.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/DlgTemplate.h"
#include "walletui/IconPickers.h"
#include "walletui/WalletHolder.h"
#include "walletui/testing/DialogSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

namespace Id = DeviceCommand;

constexpr int kSettleMs = 10000;

bool HasWindowManager()
{
    return qEnvironmentVariableIsSet("VESSIK_TEST_WINDOW_MANAGER");
}

class DeviceScreenTest : public ::testing::TestWithParam<const char*>
{
protected:
    QString Device() const { return QString::fromLatin1(GetParam()); }

    // The device's screen on the host: the main window's client area.
    QRect Screen() const
    {
        const CMainFrame& frame = *m_app->MainFrame();
        return {frame.mapToGlobal(QPoint(0, 0)), frame.size()};
    }

    // Waits for the window to settle where it belongs and reports where it lies.
    void ExpectPlaced(QWidget& window, ScreenFit fit, const char* kind)
    {
        const bool fits =
            testsupport::WaitUntil([&] { return FitsOnScreen(window, Screen(), fit); }, kSettleMs);
        const QString report =
            QStringLiteral("%1 %2 (%3): frame %4 on screen %5")
                .arg(Device(), QLatin1String(kind), QLatin1String(window.metaObject()->className()),
                     DescribeRect(window.frameGeometry()), DescribeRect(Screen()));
        std::cout << "placed " << report.toStdString() << '\n';
        EXPECT_TRUE(fits) << report.toStdString();
        SaveScreenshot(kind);
    }

    void SaveScreenshot(const char* kind) const
    {
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenPicture(
            Screen(), QStringLiteral("pocket-%1-%2").arg(Device(), QLatin1String(kind))));
    }

    // A step that checks where the dialog lies, then closes it with the action.
    template <typename Dialog>
    void ThenPlaced(ScreenFit fit, const char* kind, std::function<void(Dialog&)> close)
    {
        m_dialogs.Then<Dialog>([this, fit, kind, close](Dialog& dialog) {
            ExpectPlaced(dialog, fit, kind);
            close(dialog);
        });
    }

    // A first start: the start-up dialog, the save dialog for the new wallet, the password
    // type and the new password twice, each checked on the screen.
    void StartNewWallet()
    {
        const QString path = m_folder.filePath(QStringLiteral("Placed.vk2"));
        m_dialogs.Then<CDlgStartup>([this](CDlgStartup& dialog) {
            if (HasWindowManager()) {
                // The window manager has taken the device window before anything is checked.
                EXPECT_TRUE(testsupport::WaitUntil(
                    [this] {
                        const CMainFrame& frame = *m_app->MainFrame();
                        return frame.frameGeometry().top() < frame.geometry().top();
                    },
                    kSettleMs));
            }
            ExpectPlaced(dialog, ScreenFit::Cover, "startup");
            PressDone(dialog);
        });
        ThenPlaced<QFileDialog>(ScreenFit::Cover, "save", [path](QFileDialog& dialog) {
            dialog.selectFile(path);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        ThenPlaced<CDlgPasswordType>(ScreenFit::Cover, "password-type",
                                     [](CDlgPasswordType& dialog) { PressDone(dialog); });
        const auto typePassword = TypePassword(QStringLiteral("secret"));
        ThenPlaced<CDlgPassword1>(ScreenFit::Cover, "password",
                                  [typePassword](CDlgPassword1& dialog) { typePassword(dialog); });
        ThenPlaced<CDlgPassword1>(ScreenFit::Cover, "password-again",
                                  [typePassword](CDlgPassword1& dialog) { typePassword(dialog); });
        // The older system's command bar comes from the repository's example profile.
        const std::optional<DeviceProfile> profile = DeviceProfile::FromOption(
            Device() == QLatin1String("older-qvga")
                ? QStringLiteral(VESSIK_SOURCE_DIR "/device/profiles/older-qvga.ini")
                : Device());
        ASSERT_TRUE(profile);
        m_app = std::make_unique<CVessikApp>(*profile);
        ASSERT_TRUE(m_app->InitInstance({QStringLiteral("vessik-pocket")}));
    }

    // Opens the popup menu of the bar button and checks it lies on the screen.
    void ExpectMenuPlaced(QAbstractButton& button, const char* kind)
    {
        QTimer::singleShot(0, [this, kind] {
            QWidget* popup = nullptr;
            EXPECT_TRUE(testsupport::WaitUntil(
                [&popup] { return (popup = QApplication::activePopupWidget()) != nullptr; },
                kSettleMs));
            if (popup != nullptr) {
                ExpectPlaced(*popup, ScreenFit::Inside, kind);
                popup->close();
            }
        });
        button.click();
    }

    // A tap of the pen at a point of the widget, through the window system's input, as the
    // user's tap comes: to an open menu first, wherever it lands.
    static void Tap(QWidget& widget, QPoint at)
    {
        QWindow* window = widget.window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          window->mapFromGlobal(widget.mapToGlobal(at)));
    }

    // Whether the pop-up lies on the screen, whole, and above the bar.
    bool LiesAboveTheBar(const QWidget& popup, const CCustomCommandBar& bar) const
    {
        const QRect barArea(bar.mapToGlobal(QPoint(0, 0)), bar.size());
        const QRect placed = popup.frameGeometry();
        return popup.isVisible() && Screen().contains(placed) && placed.bottom() < barArea.top() &&
               popup.height() >= popup.sizeHint().height();
    }

    void ExpectAboveTheBar(QWidget& popup, const CCustomCommandBar& bar, const QString& kind)
    {
        const bool above =
            testsupport::WaitUntil([&] { return LiesAboveTheBar(popup, bar); }, kSettleMs);
        const QRect barArea(bar.mapToGlobal(QPoint(0, 0)), bar.size());
        const QString report = QStringLiteral("%1 %2: menu %3 (wants height %4), bar %5, screen %6")
                                   .arg(Device(), kind, DescribeRect(popup.frameGeometry()))
                                   .arg(popup.sizeHint().height())
                                   .arg(DescribeRect(barArea), DescribeRect(Screen()));
        std::cout << "menu " << report.toStdString() << '\n';
        EXPECT_TRUE(above) << report.toStdString();
    }

    // Taps every key of the bar that opens a menu: the menu (and each menu it opens) lies
    // above the bar, and a second tap on the key, elsewhere on it, closes the menus and
    // chooses nothing. The first menu is saved as the picture of kind.
    void TapEveryMenuKeyTwice(CCustomCommandBar& bar, const char* kind)
    {
        int chosen = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &bar, &CCustomCommandBar::commandTriggered, [&chosen](int) { ++chosen; });
        const QPointer<QWidget> owner = bar.window();
        bool first = true;
        int keys = 0;
        for (QAbstractButton* key : bar.Buttons()) {
            auto* tool = qobject_cast<QToolButton*>(key);
            if (tool == nullptr || tool->menu() == nullptr) {
                continue;
            }
            ++keys;
            QMenu* menu = tool->menu();
            const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(kind), key->text());
            const QPoint firstTap(key->width() / 3, key->height() / 2);
            const QPoint secondTap(key->width() * 2 / 3, key->height() / 2 + 1);
            ASSERT_GT(secondTap.x() - firstTap.x(), QApplication::startDragDistance());
            bool checked = false;
            QTimer::singleShot(0, [&, save = first] {
                if (testsupport::WaitUntil([menu] { return menu->isVisible(); }, kSettleMs)) {
                    ExpectAboveTheBar(*menu, bar, name);
                    if (save) {
                        SaveScreenshot(kind);
                    }
                    // Each menu it opens stays above the bar too; the last stays open for
                    // the second tap.
                    QMenu* open = nullptr;
                    for (QAction* action : menu->actions()) {
                        if (action->menu() == nullptr) {
                            continue;
                        }
                        if (open != nullptr) {
                            // It may lie over the next item of a narrow screen's menu.
                            QTest::keyClick(open, Qt::Key_Escape);
                        }
                        open = action->menu();
                        Tap(*menu, menu->actionGeometry(action).center());
                        QMenu* sub = action->menu();
                        EXPECT_TRUE(
                            testsupport::WaitUntil([sub] { return sub->isVisible(); }, kSettleMs))
                            << name.toStdString() << " > " << action->text().toStdString();
                        ExpectAboveTheBar(*sub, bar, name + QStringLiteral(" > ") + action->text());
                    }
                } else {
                    ADD_FAILURE() << name.toStdString() << ": no menu";
                }
                Tap(*key, secondTap);
                checked = true;
            });
            Tap(*key, firstTap);
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return checked && QApplication::activePopupWidget() == nullptr; }, kSettleMs))
                << name.toStdString() << ": a second tap on its key leaves the menu open";
            EXPECT_EQ(chosen, 0) << name.toStdString() << ": the second tap chose an item";
            ASSERT_TRUE(owner && owner->isVisible())
                << name.toStdString() << ": closed by the taps";
            first = false;
        }
        EXPECT_GT(keys, 0) << kind;
        QObject::disconnect(counting);
    }

    TemporaryRegistry m_registry;
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    QTemporaryDir m_folder;
    ModalDialogScript m_dialogs;
    std::unique_ptr<CVessikApp> m_app;
};

TEST_P(DeviceScreenTest, EveryWindowOfTheProgramLiesInsideTheDeviceScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartNewWallet());
    CMainFrame& frame = *m_app->MainFrame();
    platform::UiPrompts& prompts = platform::UiPrompts::current();

    // Messages wrap to the screen's width: a long text, and a question with three buttons.
    const auto pressFirst = [](QMessageBox& box) { box.buttons().constFirst()->click(); };
    ThenPlaced<QMessageBox>(ScreenFit::Centred, "message", pressFirst);
    platform::MessagePrompt message;
    message.text = QStringLiteral("/home/user/Documents/Wallets/Placed.vk2 is a read-only file. "
                                  "Remove the read-only attribute of this file before opening "
                                  "it using Vessik.");
    message.icon = platform::PromptIcon::Warning;
    (void)prompts.message(message); // the one button is the only answer
    ThenPlaced<QMessageBox>(ScreenFit::Centred, "question", pressFirst);
    platform::MessagePrompt question;
    question.text = QStringLiteral("Are you sure you want to delete the category Business and "
                                   "all of its sub-categories and cards?");
    question.icon = platform::PromptIcon::Question;
    question.buttons = platform::PromptButtons::YesNoCancel;
    (void)prompts.message(question); // any answer will do: only the placement counts

    ThenPlaced<QFileDialog>(ScreenFit::Cover, "open", [](QFileDialog& dialog) { dialog.reject(); });
    frame.OnCommand(Id::OpenWallet);
    ThenPlaced<QDialog>(ScreenFit::Cover, "colour", [](QDialog& dialog) { dialog.reject(); });
    (void)prompts.chooseColor({}); // cancelled
    ThenPlaced<CIconPickerSheet>(ScreenFit::Cover, "icon-picker",
                                 [](CIconPickerSheet& sheet) { sheet.reject(); });
    int iconId = 1;
    QString iconPath;
    EXPECT_FALSE(ShowIconPicker(iconId, iconPath, 1, &frame));

    // The program's own dialogs and sheets.
    const auto reject = [](QDialog& dialog) { dialog.reject(); };
    ThenPlaced<CDlgPassword2>(ScreenFit::Cover, "pin", reject);
    CDlgPassword2 pin(&frame);
    pin.SetPrompt(QStringLiteral("Enter your PIN:"));
    pin.SetWalletPath(m_folder.filePath(QStringLiteral("my_wallets/family_wallet.vk2")));
    (void)pin.exec(); // cancelled: only the picture counts
    ThenPlaced<QDialog>(ScreenFit::Cover, "about", reject);
    frame.OnCommand(Id::About);
    ThenPlaced<QDialog>(ScreenFit::Cover, "options", reject);
    frame.OnCommand(Id::Options);
    ThenPlaced<QDialog>(ScreenFit::Cover, "find", reject);
    frame.OnCommand(Id::Find);
    ThenPlaced<QDialog>(ScreenFit::Cover, "templates", reject);
    frame.OnCommand(Id::ManageTemplates);

    // The soft keys' menu, or the older command bar's last menu.
    CCustomCommandBar& bar = frame.CommandBar();
    QAbstractButton* menuKey = nullptr;
    for (QAbstractButton* key : bar.Buttons()) {
        if (auto* tool = qobject_cast<QToolButton*>(key); tool != nullptr && tool->menu()) {
            menuKey = key;
        }
    }
    ASSERT_NE(menuKey, nullptr);
    ExpectMenuPlaced(*menuKey, "menu");
}

TEST_P(DeviceScreenTest, EveryMenuOfABarOpensAboveItAndASecondTapOnItsKeyClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartNewWallet());
    CMainFrame& frame = *m_app->MainFrame();
    // The main window's soft keys, or the older command bar's Wallet and Tools.
    ASSERT_NO_FATAL_FAILURE(TapEveryMenuKeyTwice(frame.CommandBar(), "menu"));

    // A card in view mode and in the editor.
    CDataLayer& wallet = *CurrentWallet();
    CCategoryList categories;
    ASSERT_EQ(wallet.Load(&categories, 0), 1);
    ASSERT_GT(categories.GetCount(), 0);
    CTemplateList templates;
    ASSERT_EQ(wallet.Load(&templates), 1);
    ASSERT_GT(templates.GetCount(), 0);
    CCard card;
    card.SetName(u"Hotel");
    card.SetCategoryId(static_cast<int>(categories.GetCategory(0)->GetId()));
    card.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
    ASSERT_EQ(wallet.Save(&card), 1);
    for (const bool edit : {false, true}) {
        m_dialogs.Then<CDlgCard>([this, edit](CDlgCard& sheet) {
            TapEveryMenuKeyTwice(sheet.CommandBar(), edit ? "card-edit-menu" : "card-menu");
            sheet.reject();
        });
        EXPECT_FALSE(frame.OpenCardProperties(card, edit));
    }

    // The template editor.
    CTemplate& edited = *templates.GetTemplate(0);
    ASSERT_EQ(wallet.Load(&edited, 0), 1);
    m_dialogs.Then<CDlgTemplate>([this](CDlgTemplate& dialog) {
        auto* bar = dialog.findChild<CCustomCommandBar*>();
        ASSERT_NE(bar, nullptr);
        TapEveryMenuKeyTwice(*bar, "template-menu");
        dialog.reject();
    });
    CDlgTemplate editor(edited, &frame);
    EXPECT_EQ(editor.exec(), QDialog::Rejected);
}

TEST_P(DeviceScreenTest, ALongListTitleAndTheCardColoursAsTheyAreDrawn)
{
    ASSERT_NO_FATAL_FAILURE(StartNewWallet());
    CMainFrame& frame = *m_app->MainFrame();
    CDataLayer& wallet = *CurrentWallet();
    CCategory category;
    category.SetName(u"Insurance policies of the whole family and the house");
    ASSERT_EQ(wallet.Save(&category), 1);
    CTemplateList templates;
    ASSERT_EQ(wallet.Load(&templates), 1);
    ASSERT_GT(templates.GetCount(), 0);
    CCard card;
    card.SetName(u"Home insurance");
    card.SetCategoryId(static_cast<int>(category.GetId()));
    card.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
    card.SetTextColor(u"#C8007F");
    card.SetBackColor(u"#FFF8DC");
    ASSERT_EQ(wallet.Save(&card), 1);

    frame.OnCommand(Id::Categories);
    frame.ListView().List().ShowCategory(static_cast<int>(category.GetId()));
    QApplication::processEvents();
    SaveScreenshot("long-title");

    m_dialogs.Then<CDlgCard>([this](CDlgCard& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        ExpectPlaced(sheet, ScreenFit::Cover, "card-settings");
        sheet.reject();
    });
    EXPECT_FALSE(frame.OpenCardProperties(card, true));
}

TEST_P(DeviceScreenTest, TheKeyboardComesBackToTheProgramWhenADialogCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartNewWallet());
    CMainFrame& frame = *m_app->MainFrame();
    const auto programHasTheKeyboard = [&frame] {
        QWidget* focused = QApplication::focusWidget();
        return QApplication::activeWindow() == &frame && focused != nullptr &&
               frame.isAncestorOf(focused);
    };
    EXPECT_TRUE(testsupport::WaitUntil(programHasTheKeyboard, kSettleMs)) << "after the login";

    m_dialogs.Then<QDialog>([](QDialog& dialog) { dialog.reject(); });
    frame.OnCommand(Id::About);
    EXPECT_TRUE(testsupport::WaitUntil(programHasTheKeyboard, kSettleMs)) << "after a dialog";

    m_dialogs.Then<QMessageBox>([](QMessageBox& box) { box.buttons().constFirst()->click(); });
    platform::MessagePrompt message;
    message.text = QStringLiteral("The wallet was changed by another program.");
    (void)platform::UiPrompts::current().message(message); // the one button is the only answer
    EXPECT_TRUE(testsupport::WaitUntil(programHasTheKeyboard, kSettleMs)) << "after a message";
}

INSTANTIATE_TEST_SUITE_P(Screens, DeviceScreenTest,
                         ::testing::Values("qvga", "vga", "landscape", "square", "older-qvga"));

} // namespace
