/*
 * Tests the card property sheet on the simulated device. Each test stores a card in a test wallet
 * and starts the program on it. It then queues handlers with m_dialogs.Then, which run in order as
 * each matching dialog opens, and calls OpenCardProperties, which returns only after the sheet
 * closes. The tests cover the pages in view and edit modes, lazy creation, menu states, saving,
 * refusals, failed writes, the zoom editor, idle shutdown and layout on several screens.
 */
#include "DeviceTestSupport.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "brennic/ObjectLists.h"
#include "platform/Clock.h"
#include "testsupport/WaitUntil.h"
#include "walletui/CardInspector.h"
#include "walletui/ColorText.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgZoomEdit.h"
#include "walletui/NotesEdit.h"
#include "walletui/WalletText.h"
#include "walletui/testing/DrawnPixels.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>

namespace {

QStringList PageCaptions(CDlgCard& sheet)
{
    QStringList captions;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        // Reads the tab texts in tab order, which are the page captions.
        captions << sheet.Tabs().tabText(i);
    }
    return captions;
}

// The sheet menu's popup ("Menu"), shown to its update handler as the user opens it.
QMenu* SheetMenu(CDlgCard& sheet)
{
    // Returns null, and emits nothing, when the command bar has no menu.
    QMenu* menu = sheet.CommandBar().findChild<QMenu*>();
    if (menu != nullptr) {
        emit menu->aboutToShow();
    }
    return menu;
}

bool CommandEnabled(QMenu& menu, int commandId)
{
    for (QAction* action : menu.actions()) {
        // Commands are matched by the int in the action's data. A missing command records a
        // non-fatal failure and counts as disabled.
        if (action->data().toInt() == commandId) {
            return action->isEnabled();
        }
    }
    ADD_FAILURE() << "no command " << commandId;
    return false;
}

// Makes every change of a stored card fail, as a wallet that refuses the write would.
void RefuseCardUpdates(const QString& walletPath)
{
    // The trigger aborts every UPDATE of a card, so saving an existing card fails while inserts
    // still succeed.
    RunSql(walletPath, "CREATE TRIGGER refuse BEFORE UPDATE ON Card BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END;");
}

class CardSheetTest : public DeviceProgramTest
{
protected:
    void SetUp() override
    {
        m_category = m_wallet.AddCategory(QStringLiteral("Travel"));
        m_cardId = m_wallet.AddCard(QStringLiteral("Hotel"), m_category);
        CCard card;
        card.SetId(m_cardId);
        ASSERT_EQ(m_wallet.layer.Load(&card, 0), 1);
        // The first built-in template gives the card its rows.
        CTemplateList templates;
        ASSERT_NE(m_wallet.layer.Load(&templates), 0);
        ASSERT_GT(templates.GetCount(), 0);
        card.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
        card.SetNotes(u"Room 12");
        card.SetTextColor(u"#000000");
        card.SetBackColor(u"#FFFFFF");
        ASSERT_EQ(m_wallet.layer.Save(&card), 1);
        // The program starts only after the card is saved, so it opens a wallet that already holds
        // the card. Screen() picks the profile.
        m_app = std::make_unique<CVessikApp>(Profile(Screen()));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        m_frame = m_app->MainFrame();
    }

    virtual const char* Screen() const { return "qvga"; }

    // The card as the wallet holds it now.
    std::unique_ptr<CCard> Stored()
    {
        auto card = std::make_unique<CCard>();
        card->SetId(m_cardId);
        // EXPECT rather than ASSERT because the function returns a value; on failure the card is
        // still returned.
        EXPECT_EQ(CurrentWallet()->Load(card.get(), 0), 1);
        return card;
    }

    TestWalletFile m_wallet;
    int m_category = 0;
    int m_cardId = 0;
    std::unique_ptr<CVessikApp> m_app;
    CMainFrame* m_frame = nullptr;
};

TEST_F(CardSheetTest, ViewModeShowsTwoReadOnlyPagesAndEditModeThree)
{
    std::unique_ptr<CCard> card = Stored();
    // Queued before OpenCardProperties, which runs the sheet modally; the handler runs once the
    // sheet is shown.
    m_dialogs.Then<CDlgCard>([this](CDlgCard& sheet) {
        EXPECT_EQ(PageCaptions(sheet),
                  (QStringList{QStringLiteral("Details"), QStringLiteral("Notes")}));
        EXPECT_EQ(sheet.Tabs().tabPosition(), QTabWidget::South);
        // exec makes the sheet cover its owner's window, here the main frame.
        EXPECT_EQ(sheet.geometry(), m_frame->geometry());
        EXPECT_TRUE(sheet.DetailsPage().Inspector()->GetEdit(0)->isReadOnly());
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_TRUE(sheet.NotesPage().Edit()->isReadOnly());
        EXPECT_EQ(sheet.NotesPage().Edit()->toPlainText(), QStringLiteral("Room 12"));
        // The field commands are greyed away from the Details page.
        QMenu* menu = SheetMenu(sheet);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(CommandEnabled(*menu, DeviceCommand::TogglePasswords));
        EXPECT_FALSE(CommandEnabled(*menu, DeviceCommand::ZoomField));
        ASSERT_TRUE(sheet.SetActivePage(0));
        // Emits aboutToShow again so the same menu's enabled states reflect page 0.
        SheetMenu(sheet);
        EXPECT_TRUE(CommandEnabled(*menu, DeviceCommand::TogglePasswords));
        sheet.reject();
    });
    // The second argument chooses edit mode: false here, true in the next call. reject makes the
    // call return false.
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, false));

    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        EXPECT_EQ(PageCaptions(sheet),
                  (QStringList{QStringLiteral("Details"), QStringLiteral("Settings"),
                               QStringLiteral("Notes")}));
        EXPECT_FALSE(sheet.DetailsPage().Inspector()->GetEdit(0)->isReadOnly());
        // Pages are made when first shown.
        EXPECT_FALSE(sheet.SettingsPage().IsCreated());
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
}

TEST_F(CardSheetTest, EditReopensTheCardInEditModeAndDoneSavesIt)
{
    std::unique_ptr<CCard> card = Stored();
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        ASSERT_NE(sheet.CommandBar().CommandAction(DeviceCommand::CardEdit), nullptr);
        // Edit closes the view sheet and opens a second sheet in edit mode, which the next handler
        // receives.
        QTest::mouseClick(sheet.CommandBar().CommandButton(DeviceCommand::CardEdit),
                          Qt::LeftButton);
    });
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 3);
        CCustomEdit* name = sheet.DetailsPage().Inspector()->GetEdit(0);
        name->setText(QStringLiteral("Grand Hotel"));
        // In edit mode Notes is index 2, behind Settings.
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.NotesPage().Edit()->setPlainText(QStringLiteral("Room 14"));
        PressDone(sheet);
    });
    // True because the edit-mode sheet ended with Done, even though the first sheet opened in view
    // mode.
    EXPECT_TRUE(m_frame->OpenCardProperties(*card, false));
    const std::unique_ptr<CCard> stored = Stored();
    EXPECT_EQ(FromText(stored->GetName()), QStringLiteral("Grand Hotel"));
    EXPECT_EQ(FromText(stored->GetNotes()), QStringLiteral("Room 14"));
    EXPECT_EQ(m_frame->TreeView().Tree().FindItem(CItemData::TypeCard, m_cardId)->text(0),
              QStringLiteral("Grand Hotel"));
}

TEST_F(CardSheetTest, TypingRightAfterTappingTheNotesTabGoesIntoTheNotes)
{
    std::unique_ptr<CCard> card = Stored();
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        QTabBar* tabs = sheet.Tabs().tabBar();
        // A tap on the tab bar goes through OnTabChanged rather than SetActivePage.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_EQ(sheet.Tabs().currentIndex(), 2);
        QWidget* focused = sheet.focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QStringLiteral("Floor 3, "));
        // The typed text comes before the old notes, so the cursor starts at the beginning of the
        // notes.
        EXPECT_EQ(sheet.NotesPage().Edit()->toPlainText(), QStringLiteral("Floor 3, Room 12"));
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
}

TEST_F(CardSheetTest, AnEmptyNameKeepsTheSheetOpenAndSavesNothing)
{
    // A new, unsaved card with only a category and a template, so its name is empty.
    CCard card;
    card.SetCategoryId(m_category);
    card.SetTemplateId(Stored()->GetTemplateId());
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 3);
        PressDone(sheet);
        // The refusal keeps the sheet open on the Details page.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(card, false));
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, QStringLiteral("A name is required."));
    CCardList cards;
    ASSERT_NE(CurrentWallet()->Load(&cards, 1, m_category), 0);
    // Only the card from SetUp is in the category; nothing was inserted.
    EXPECT_EQ(cards.GetCount(), 1);
}

TEST_F(CardSheetTest, SettingsReachTheCardOnlyOnDone)
{
    // Runs the same steps twice: once ending with Cancel, once with Done.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Done" : "Cancel");
        std::unique_ptr<CCard> card = Stored();
        m_prompts.answerColor(QColor(255, 0, 0));
        m_dialogs.Then<CDlgCard>([confirm](CDlgCard& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(1));
            CDlgCardSettings& settings = sheet.SettingsPage();
            FindControl<QPushButton>(&settings, DlgCardSettingsControl::TextColor)->click();
            // The chosen colour waits on the page until Done.
            EXPECT_EQ(settings.PendingTextColor(), QColor(255, 0, 0));
            FindControl<QCheckBox>(&settings, DlgCardSettingsControl::Favorite)->setChecked(true);
            EXPECT_EQ(FindControl<QLabel>(&settings, DlgCardSettingsControl::Location)->text(),
                      QStringLiteral("Travel"));
            confirm ? PressDone(sheet) : sheet.reject();
        });
        EXPECT_EQ(m_frame->OpenCardProperties(*card, true), confirm);
        const std::unique_ptr<CCard> stored = Stored();
        if (confirm) {
            // QColor(255, 0, 0) is stored as #FF0000, in the caller's card and in the wallet.
            EXPECT_EQ(FromText(card->GetTextColor()), QStringLiteral("#FF0000"));
            EXPECT_EQ(FromText(stored->GetTextColor()), QStringLiteral("#FF0000"));
            EXPECT_EQ(stored->IsFavorite(), 1);
        } else {
            // The caller's card is exactly as it was.
            EXPECT_EQ(FromText(card->GetTextColor()), QStringLiteral("#000000"));
            EXPECT_EQ(card->IsFavorite(), 0);
            EXPECT_EQ(card->IsDirty(), 0);
            EXPECT_EQ(FromText(stored->GetTextColor()), QStringLiteral("#000000"));
        }
    }
}

TEST_F(CardSheetTest, TheColourButtonsDrawTheStoredColoursExactly)
{
    std::unique_ptr<CCard> card = Stored();
    card->SetTextColor(u"#C8007F");
    card->SetBackColor(u"#1E90FF");
    ASSERT_EQ(CurrentWallet()->Save(card.get()), 1);
    const QColor chosen(0, 128, 64);
    m_prompts.answerColor(chosen);
    m_dialogs.Then<CDlgCard>([chosen](CDlgCard& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        CDlgCardSettings& settings = sheet.SettingsPage();
        auto* text = FindControl<QPushButton>(&settings, DlgCardSettingsControl::TextColor);
        auto* back = FindControl<QPushButton>(&settings, DlgCardSettingsControl::BackColor);
        // Most of each button's face shows its colour as stored, not a lighter shade of it.
        const auto face = [](QPushButton& button, const QColor& color) {
            // More than half the pixels must match exactly. Example: a 80×24 button has 1920
            // pixels and needs more than 960 of them.
            return PixelsOfColor(button, color) * 2 > button.width() * button.height();
        };
        EXPECT_TRUE(face(*text, QColor(0xC8, 0x00, 0x7F)));
        EXPECT_TRUE(face(*back, QColor(0x1E, 0x90, 0xFF)));
        QTest::mouseClick(text, Qt::LeftButton);
        // After the prompt returns, the button shows the new colour at once.
        EXPECT_TRUE(face(*text, chosen));
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
}

TEST_F(CardSheetTest, AFailedSaveSaysSoAndShowsTheEditsAgain)
{
    // Installed before the sheet opens, so the save on Done fails.
    RefuseCardUpdates(m_wallet.Path());
    std::unique_ptr<CCard> card = Stored();
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        sheet.DetailsPage().Inspector()->GetEdit(0)->setText(QStringLiteral("Motel"));
        PressDone(sheet);
    });
    // Answers the warning shown after the failed save.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    QString shownAgain;
    // The sheet reopens after the failure; this handler reads what it shows.
    m_dialogs.Then<CDlgCard>([&shownAgain](CDlgCard& sheet) {
        shownAgain = sheet.DetailsPage().Inspector()->GetEdit(0)->text();
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
    EXPECT_EQ(shownAgain, QStringLiteral("Motel"));
    // The caller's card keeps the edit even though the wallet still holds the old name.
    EXPECT_EQ(FromText(card->GetName()), QStringLiteral("Motel"));
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(FromText(Stored()->GetName()), QStringLiteral("Hotel"));
    EXPECT_EQ(m_frame->TreeView().Tree().FindItem(CItemData::TypeCard, m_cardId)->text(0),
              QStringLiteral("Hotel"));
}

TEST_F(CardSheetTest, ZoomFieldOpensTheZoomEditorOverThePhoneWindowOnTheFocusedField)
{
    std::unique_ptr<CCard> card = Stored();
    QString zoomed;
    QRect zoomGeometry;
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        sheet.DetailsPage().Inspector()->GetEdit(0)->setFocus();
        sheet.CommandBar().CommandAction(DeviceCommand::ZoomField)->trigger();
        sheet.reject();
    });
    // Runs after the sheet's handler, because the zoom editor opens from inside the sheet.
    m_dialogs.Then<CDlgZoomEdit>([&](CDlgZoomEdit& zoom) {
        zoomed = zoom.GetText();
        zoomGeometry = zoom.geometry();
        zoom.reject();
    });
    m_frame->OpenCardProperties(*card, false);
    EXPECT_EQ(zoomed, QStringLiteral("Hotel"));
    EXPECT_EQ(zoomGeometry, m_frame->geometry());
}

TEST_F(CardSheetTest, AnIdleShutdownClosesTheSheetBeforeTheWalletGoes)
{
    platform::FakeClock clock(std::chrono::system_clock::now());
    // Installs the fake clock as the Clock service for this test, so the idle timer measures fake
    // time.
    platform::ScopedService<platform::Clock> installed(clock);
    m_app->Settings().AutoShutdown = true;
    m_app->Settings().MaxIdleMinutes = 5;
    m_app->IdleTimer().Reset();
    std::unique_ptr<CCard> card = Stored();
    m_dialogs.Then<CDlgCard>([&](CDlgCard& sheet) {
        sheet.DetailsPage().Inspector()->GetEdit(0)->setText(QStringLiteral("Changed"));
        // 4 minutes is under the limit of 5, so the sheet stays open; 2 more minutes makes 6 and
        // triggers the shutdown.
        clock.advance(std::chrono::minutes(4));
        m_app->IdleTimer().Check();
        EXPECT_TRUE(sheet.isVisible());
        clock.advance(std::chrono::minutes(2));
        m_app->IdleTimer().Check();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
    EXPECT_EQ(CurrentWallet(), nullptr);
    // The frame hides some time after the sheet closes; this waits up to 10000 ms.
    EXPECT_TRUE(testsupport::WaitUntil([this] { return !m_frame->isVisible(); }, 10000));
    CCard stored;
    stored.SetId(m_cardId);
    // Reads the file through m_wallet because no wallet is current any more; the unsaved "Changed"
    // never reached it.
    ASSERT_EQ(m_wallet.layer.Load(&stored, 0), 1);
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Hotel"));
}

class CardSheetScreenTest : public CardSheetTest, public testing::WithParamInterface<const char*>
{
protected:
    const char* Screen() const override { return GetParam(); }
};

TEST_P(CardSheetScreenTest, TheSettingsPageKeepsEveryControlWholeAndScrollsWhenTall)
{
    std::unique_ptr<CCard> card = Stored();
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Lets the scroll area lay out the newly created page before its sizes are measured.
        QApplication::processEvents();
        CDlgCardSettings& page = sheet.SettingsPage();
        const QWidget* appearance = FindControl(&page, DlgCardSettingsControl::Appearance);
        ASSERT_NE(appearance, nullptr);
        // The page is never squeezed below what its controls need; it scrolls instead.
        EXPECT_GE(page.height(), page.minimumSizeHint().height());
        for (const int id : {DlgCardSettingsControl::TextColor, DlgCardSettingsControl::BackColor,
                             DlgCardSettingsControl::IconButton, DlgCardSettingsControl::Icon}) {
            const QWidget* control = FindControl(&page, id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_TRUE(control->isVisibleTo(&page)) << id;
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << id;
            // Every colour and icon control lies entirely inside the appearance group.
            EXPECT_TRUE(appearance->rect().contains(control->geometry())) << id;
        }
        const QWidget* iconButton = FindControl(&page, DlgCardSettingsControl::IconButton);
        EXPECT_GT(iconButton->height(), 0);
        sheet.reject();
    });
    EXPECT_FALSE(m_frame->OpenCardProperties(*card, true));
}

// Runs each screen test once for each of the four device screen profiles.
INSTANTIATE_TEST_SUITE_P(Screens, CardSheetScreenTest,
                         testing::Values("qvga", "vga", "landscape", "square"));

} // namespace
