/*
 * Tests the device's Options sheet as the main frame opens it. Each test starts CVessikApp on a
 * test wallet, queues a script for the modal CDlgOptions through m_dialogs.Then and only then
 * sends the Options command. The script sets controls, presses Done or rejects, and records what
 * it saw. After OnCommand returns, the test checks the settings, the messages raised, the idle
 * timer and the fonts of the tree and list rows. Refusals are answered by queuing an Ok on
 * m_prompts before the sheet opens, and are counted through m_prompts.records().
 */
#include "DlgOptions.h"

#include "DeviceTestSupport.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

namespace {

using namespace DeviceCommand;

class DlgOptionsTest : public DeviceProgramTest
{
protected:
    // Builds the application on the profile and starts it through StartOn, which answers the
    // password dialog with "secret".
    void Start(const char* profile = "qvga")
    {
        m_app = std::make_unique<CVessikApp>(Profile(profile));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        // The frame belongs to m_app and is valid only while m_app lives.
        m_frame = m_app->MainFrame();
    }

    TestWalletFile m_wallet;
    std::unique_ptr<CVessikApp> m_app;
    CMainFrame* m_frame = nullptr;
};

// One typed value: whether Done stores it, and the message expected when it does not.
struct MinutesCase
{
    const char* text;
    bool accepted;
    const char* message;
};

TEST_F(DlgOptionsTest, TheMinutesMustBeAnIntegerFromFiveToSixty)
{
    Start();
    // The bounds and one value past each: "4" and "61" get the range message, while empty text and
    // "x" get the plain integer message.
    const MinutesCase cases[] = {
        {"", false, "Please enter an integer."},
        {"x", false, "Please enter an integer."},
        {"4", false, "Please enter an integer between 5 and 60."},
        {"5", true, ""},
        {"60", true, ""},
        {"61", false, "Please enter an integer between 5 and 60."},
    };
    for (const MinutesCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset on each case, so a refused value shows as the unchanged 10.
        m_app->Settings().MaxIdleMinutes = 10;
        const size_t before = m_prompts.records().size();
        if (!c.accepted) {
            // Answers the one message that a refused value raises; accepted values raise none.
            m_prompts.answerMessage(platform::PromptAnswer::Ok);
        }
        bool stayedOpen = false;
        // The script runs once OnCommand(Options) shows the sheet modally, and the sheet must be
        // closed before OnCommand returns.
        m_dialogs.Then<CDlgOptions>([&](CDlgOptions& sheet) {
            // Index 1 is the page that SecurityPage returns.
            ASSERT_TRUE(sheet.SetActivePage(1));
            auto* minutes = FindControl<QLineEdit>(&sheet.SecurityPage(),
                                                   DlgOptionsSecurityControl::IdleMinutes);
            // Typing takes digits only; the text is set as a paste of anything would be.
            minutes->setText(QString::fromLatin1(c.text));
            PressDone(sheet);
            // A sheet still visible after Done means validation refused the value.
            stayedOpen = sheet.isVisible();
            if (stayedOpen) {
                // A refused value keeps the sheet on the page of the bad field.
                EXPECT_EQ(sheet.GetActiveIndex(), 1);
                // Rejecting closes the sheet so OnCommand can return.
                sheet.reject();
            }
        });
        m_frame->OnCommand(Options);
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(m_app->Settings().MaxIdleMinutes,
                  c.accepted ? QString::fromLatin1(c.text).toInt() : 10);
        if (!c.accepted) {
            ASSERT_EQ(m_prompts.records().size(), before + 1);
            EXPECT_EQ(m_prompts.records().back().text, QString::fromLatin1(c.message));
        }
    }
}

// Digits pasted past what an int holds are a number out of range, as the desktop says.
TEST_F(DlgOptionsTest, MinutesTooLongForAnyIntegerAreOutOfRange)
{
    Start();
    m_app->Settings().MaxIdleMinutes = 10;
    const size_t before = m_prompts.records().size();
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        FindControl<QLineEdit>(&sheet.SecurityPage(), DlgOptionsSecurityControl::IdleMinutes)
            ->setText(QStringLiteral("99999999999"));
        PressDone(sheet);
        EXPECT_TRUE(sheet.isVisible());
        sheet.reject();
    });
    m_frame->OnCommand(Options);
    ASSERT_EQ(m_prompts.records().size(), before + 1);
    EXPECT_EQ(m_prompts.records().back().text,
              QStringLiteral("Please enter an integer between 5 and 60."));
    EXPECT_EQ(m_app->Settings().MaxIdleMinutes, 10);
}

TEST_F(DlgOptionsTest, TheIconsFolderTakesTwoHundredCharactersAndMayNotBeEmpty)
{
    Start();
    struct Case
    {
        int length;
        bool stored;
        bool message;
    };
    // 200 characters are stored, 201 are refused with a message, and an empty folder is refused
    // without any message.
    const Case cases[] = {{200, true, false}, {201, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        m_app->Settings().IconsPath = QStringLiteral("/icons");
        const size_t before = m_prompts.records().size();
        if (c.message) {
            m_prompts.answerMessage(platform::PromptAnswer::Ok);
        }
        // A folder name of exactly the case's length, all 'f'.
        const QString folder(c.length, QLatin1Char('f'));
        bool stayedOpen = false;
        m_dialogs.Then<CDlgOptions>([&](CDlgOptions& sheet) {
            auto* edit =
                FindControl<QLineEdit>(&sheet.GeneralPage(), DlgOptionsGeneralControl::IconsPath);
            edit->setText(folder);
            PressDone(sheet);
            stayedOpen = sheet.isVisible();
            if (stayedOpen) {
                sheet.reject();
            }
        });
        m_frame->OnCommand(Options);
        EXPECT_EQ(stayedOpen, !c.stored);
        EXPECT_EQ(m_app->Settings().IconsPath, c.stored ? folder : QStringLiteral("/icons"));
        // Only the over-long folder adds a message; the empty one keeps the sheet open silently.
        EXPECT_EQ(m_prompts.records().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(m_prompts.records().back().text,
                      QStringLiteral("Please enter no more than 200 characters."));
        }
    }
}

TEST_F(DlgOptionsTest, APageNeverShownAppliesNothingAndShutdownGreysTheMinutes)
{
    Start();
    CAppSettings& settings = m_app->Settings();
    settings.AutoShutdown = true;
    settings.MaxIdleMinutes = 7;
    settings.AutoAcceptPassword = false;
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        // The security page is never visited here, so it is never created; Done must not apply its
        // defaults over the 7 minutes and the false setting.
        EXPECT_FALSE(sheet.SecurityPage().IsCreated());
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.MaxIdleMinutes, 7);
    EXPECT_FALSE(settings.AutoAcceptPassword);
    // Automatic shutdown is still on, so the idle timer keeps running.
    EXPECT_TRUE(m_frame->IdleTimer().isActive());

    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QWidget& page = sheet.SecurityPage();
        auto* shutdown = FindControl<QCheckBox>(&page, DlgOptionsSecurityControl::AutoShutdown);
        ASSERT_TRUE(shutdown->isChecked());
        EXPECT_TRUE(
            FindControl<QLineEdit>(&page, DlgOptionsSecurityControl::IdleMinutes)->isEnabled());
        // Unchecking shutdown disables both the minutes field and its label at once.
        shutdown->click();
        EXPECT_FALSE(
            FindControl<QLineEdit>(&page, DlgOptionsSecurityControl::IdleMinutes)->isEnabled());
        EXPECT_FALSE(
            FindControl<QLabel>(&page, DlgOptionsSecurityControl::IdleMinutesLabel)->isEnabled());
        FindControl<QCheckBox>(&page, DlgOptionsSecurityControl::AutoAcceptPassword)
            ->setChecked(true);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_FALSE(settings.AutoShutdown);
    EXPECT_TRUE(settings.AutoAcceptPassword);
    // With shutdown off, Done stops the idle timer.
    EXPECT_FALSE(m_frame->IdleTimer().isActive());
    // Saved to the registry at once.
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_FALSE(stored.AutoShutdown);
}

TEST_F(DlgOptionsTest, ChoicesOutsideTheBoxesAreKeptUnlessTheUserPicksAnother)
{
    Start();
    CAppSettings& settings = m_app->Settings();
    // Neither 9 nor 7 is among the boxes' entries, so both boxes show no current item.
    settings.StartupType = 9;
    settings.TextSize = 7;
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        EXPECT_EQ(
            FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::StartupType)
                ->currentIndex(),
            -1);
        EXPECT_EQ(FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::TextSize)
                      ->currentIndex(),
                  -1);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.StartupType, 9);
    // Done with no item picked keeps both values as they were.
    EXPECT_EQ(settings.TextSize, 7u);

    // Picking Large rebuilds the fonts of both forms.
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        // Index 3 gives text size 3, which at this profile's dpi is 16 pixels, as in the font
        // table.
        FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::TextSize)
            ->setCurrentIndex(3);
        FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::StartupType)
            ->setCurrentIndex(0);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.TextSize, 3u);
    EXPECT_EQ(settings.StartupType, 0);
    EXPECT_EQ(CurrentAppFonts().normal.pixelSize(), 16);
    // The list's own font follows too, not only the application's fonts.
    EXPECT_EQ(m_frame->ListView().List().font().pixelSize(), 16);
}

TEST_F(DlgOptionsTest, ATapOnTheTextOfAMultiLineCheckBoxTogglesIt)
{
    Start();
    m_app->Settings().AutoShutdown = true;
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QWidget& page = sheet.SecurityPage();
        for (const int id : {DlgOptionsSecurityControl::AutoAcceptPassword,
                             DlgOptionsSecurityControl::AutoUnmaskPasswords,
                             DlgOptionsSecurityControl::AutoShutdown}) {
            SCOPED_TRACE(id);
            auto* box = FindControl<QCheckBox>(&page, id);
            QLabel* text = nullptr;
            // The box's text is a separate label whose buddy is the box; if several labels
            // matched, the last one found is used.
            for (QLabel* label : page.findChildren<QLabel*>()) {
                if (label->buddy() == box) {
                    text = label;
                }
            }
            ASSERT_NE(text, nullptr);
            const bool before = box->isChecked();
            // Clicking the label's centre must toggle the box, as a tap on the box would.
            QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
            EXPECT_NE(box->isChecked(), before);
        }
        // The minutes follow a tap on the shutdown's text as they follow its box.
        EXPECT_FALSE(
            FindControl<QLineEdit>(&page, DlgOptionsSecurityControl::IdleMinutes)->isEnabled());
        sheet.reject();
    });
    m_frame->OnCommand(Options);
}

class DlgOptionsLayoutTest : public DlgOptionsTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(DlgOptionsLayoutTest, ThePagesShowTheirHeaderOnceAndEveryControlWhole)
{
    Start(GetParam());
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        for (int index = 0; index < sheet.GetPageCount(); ++index) {
            ASSERT_TRUE(sheet.SetActivePage(index));
            QApplication::processEvents();
            QWidget& page = *sheet.GetPage(index);
            SCOPED_TRACE(page.windowTitle().toStdString() + " " + std::to_string(index));
            // The page's own "Options" header is the top band of the sheet.
            EXPECT_EQ(page.mapTo(&sheet, QPoint(0, 0)).y(), 0);
            QList<QWidget*> controls;
            for (QWidget* control : page.findChildren<QWidget*>()) {
                // Only visible labels, line edits, combo boxes and check boxes are compared.
                if (control->isVisibleTo(&page) && (qobject_cast<QLabel*>(control) != nullptr ||
                                                    qobject_cast<QLineEdit*>(control) != nullptr ||
                                                    qobject_cast<QComboBox*>(control) != nullptr ||
                                                    qobject_cast<QCheckBox*>(control) != nullptr)) {
                    controls << control;
                }
            }
            // A page with none of these controls would pass every check below without testing
            // anything.
            ASSERT_FALSE(controls.isEmpty());
            for (const QWidget* control : controls) {
                // Not squeezed below what the control needs, nor laid over another one.
                EXPECT_GE(control->height(), control->minimumSizeHint().height())
                    << control->metaObject()->className() << " "
                    << control->objectName().toStdString();
                // right() is the last pixel column, so it may reach at most page.width() - 1.
                EXPECT_LE(control->geometry().right(), page.width() - 1)
                    << control->objectName().toStdString();
                for (const QWidget* other : controls) {
                    EXPECT_TRUE(other == control ||
                                !other->geometry().intersects(control->geometry()))
                        << control->objectName().toStdString() << " and "
                        << other->objectName().toStdString();
                }
            }
        }
        sheet.reject();
    });
    m_frame->OnCommand(Options);
}

// The four screens without the "older" case.
INSTANTIATE_TEST_SUITE_P(Screens, DlgOptionsLayoutTest,
                         testing::Values("qvga", "vga", "landscape", "square"));

// The pixel sizes of the rows that carry their own font (bold ones marked "b"), tree first.
QStringList RowFontSizes(CMainFrame& frame)
{
    QStringList sizes;
    const auto describe = [&sizes](const QString& text, const QFont& font) {
        sizes << QStringLiteral("%1 %2%3")
                     .arg(text)
                     .arg(font.pixelSize())
                     .arg(font.bold() ? QStringLiteral("b") : QString());
    };
    CCustomTreeCtrl& tree = frame.TreeView().Tree();
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        // FontRole data is valid only when an item's font was set on it, so tree rows using the
        // tree's own font are left out.
        if ((*it)->data(0, Qt::FontRole).isValid()) {
            describe((*it)->text(0), (*it)->font(0));
        }
    }
    CCustomListCtrl& list = frame.ListView().List();
    for (int row = 0; row < list.count(); ++row) {
        describe(list.item(row)->text(), list.item(row)->font());
    }
    return sizes;
}

TEST_F(DlgOptionsTest, ANewTextSizeReachesEveryRowOfBothFormsAtOnce)
{
    // One category, Travel, with one card in it, so the tree has a category row to style.
    m_wallet.AddCard(QStringLiteral("Hotel"), m_wallet.AddCategory(QStringLiteral("Travel")));
    Start();
    const QString root = m_frame->TreeView().Tree().topLevelItem(0)->text(0);
    // Three rows: the root and Travel in the tree, and one list row reading Travel, all bold at 13
    // pixels.
    EXPECT_EQ(RowFontSizes(*m_frame),
              (QStringList{root + QStringLiteral(" 13b"), QStringLiteral("Travel 13b"),
                           QStringLiteral("Travel 13b")}));
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::TextSize)
            ->setCurrentIndex(3);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    // The tree's own font changes too, not only the rows that carry a font.
    EXPECT_EQ(m_frame->TreeView().Tree().font().pixelSize(), 16);
    EXPECT_EQ(RowFontSizes(*m_frame),
              (QStringList{root + QStringLiteral(" 16b"), QStringLiteral("Travel 16b"),
                           QStringLiteral("Travel 16b")}));
    // Whoever changes the settings, the forms follow their signal.
    m_app->Settings().TextSize = static_cast<quint32>(DeviceTextSize::Small);
    // Changed settings reach the forms through NotifyChanged alone, with no Options sheet open.
    m_app->Settings().NotifyChanged();
    EXPECT_EQ(m_frame->ListView().List().font().pixelSize(), 10);
    EXPECT_EQ(RowFontSizes(*m_frame),
              (QStringList{root + QStringLiteral(" 10b"), QStringLiteral("Travel 10b"),
                           QStringLiteral("Travel 10b")}));
}

TEST_F(DlgOptionsTest, AHighResolutionScreenHidesSmallIconsAndStoresThem)
{
    // vga is a high-resolution profile.
    Start("vga");
    m_app->Settings().CardsViewSmallIcons = false;
    bool hidden = false;
    m_dialogs.Then<CDlgOptions>([&hidden](CDlgOptions& sheet) {
        // The small-icons box is hidden on this screen.
        hidden = FindControl<QCheckBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::SmallIcons)
                     ->isHidden();
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_TRUE(hidden);
    // Done stores small icons as on, although the setting was off before.
    EXPECT_TRUE(m_app->Settings().CardsViewSmallIcons);
}

} // namespace
