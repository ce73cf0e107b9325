/*
 * Drives the find dialog through the user's steps against a test wallet of four cards in one
 * category, with scripted message prompts that record every message shown. Each test builds its
 * own CDlgFind and calls ConnectEditor, so the fixture plays the main window that edits opened
 * cards. Most searches go through Find, which fills the edit and accepts. Results are read back as
 * row texts, selection, focus and column width. The fixture's counters and editor persist across
 * the iterations of a loop within one test, so the loops reset them for each pass.
 */
#include "walletui/DlgFind.h"

#include "IconTestSupport.h"
#include "brennic/Objects.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/WalletDamage.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using platform::PromptAnswer;
using platform::PromptIcon;

namespace {

class DlgFindTest : public testing::TestWithParam<Edition>
{
protected:
    // Runs once before the first test of the suite, not once per test or per edition.
    static void SetUpTestSuite() { icontest::LoadIconLibrary(); }

    // The four cards give every search case something to tell apart: a match only in the notes
    // (Bank Account), only in an upper-case value (Email), only in a value (Gym), and a lower-case
    // name (alpha card).
    void SetUp() override
    {
        m_categoryId = wallet.AddCategory(QStringLiteral("Personal"));
        AddCard(QStringLiteral("Bank Account"), QStringLiteral("Branch on High Street"), {});
        AddCard(QStringLiteral("Email"), QString(), {{1, QStringLiteral("JOHN@EXAMPLE.COM")}});
        AddCard(QStringLiteral("Gym"), QString(), {{2, QStringLiteral("Locker 12")}});
        AddCard(QStringLiteral("alpha card"), QString(), {});
    }

    // Saves a new card in the fixture's category and returns the id the save gave it. Each pair
    // sets the value of the field found by that id, and empty notes leave the notes unset. A
    // failed save is reported as a test failure, but the test goes on.
    int AddCard(const QString& name, const QString& notes,
                const std::vector<std::pair<int, QString>>& values)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(m_categoryId);
        if (!notes.isEmpty()) {
            card.SetNotes(ToText(notes));
        }
        for (const auto& [fieldId, value] : values) {
            card.GetFields()->GetFieldById(fieldId, 1)->SetValue(ToText(value));
        }
        EXPECT_EQ(wallet.Layer().Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    static QLineEdit& TextEdit(const CDlgFind& dialog)
    {
        return *FindControl<QLineEdit>(&dialog, DlgFindControl::Text());
    }

    static QCheckBox& MatchCase(const CDlgFind& dialog)
    {
        return *FindControl<QCheckBox>(&dialog, DlgFindControl::MatchCase());
    }

    static QTreeWidget& Results(const CDlgFind& dialog)
    {
        return *FindControl<QTreeWidget>(&dialog, DlgFindControl::ResultList);
    }

    // The device edition offers Find as the IDOK action of its command bar, and the desktop
    // edition as a push button with the IDOK id, so the check reads whichever one the current
    // edition builds.
    static bool FindEnabled(const CDlgFind& dialog)
    {
        if (IsDeviceEdition()) {
            return dialog.findChild<CCustomCommandBar*>()->CommandAction(IDOK)->isEnabled();
        }
        return FindControl<QPushButton>(&dialog, IDOK)->isEnabled();
    }

    // Texts of the first column of every top-level row, in the order shown, which is the order the
    // search cases expect.
    static QStringList Rows(const CDlgFind& dialog)
    {
        QStringList rows;
        const QTreeWidget& list = Results(dialog);
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            rows << list.topLevelItem(row)->text(0);
        }
        return rows;
    }

    // Searches from the search edit, as the user does.
    static void Find(CDlgFind& dialog, const QString& text, bool matchCase = false)
    {
        // With the focus in the edit, accept runs a search. The opening test shows that with the
        // focus on the results, the same accept opens the selected card instead.
        TextEdit(dialog).setFocus();
        TextEdit(dialog).setText(text);
        MatchCase(dialog).setChecked(matchCase);
        dialog.accept();
    }

    // Tests that check focus or click rows need the dialog shown and active. The assert records a
    // fatal failure if the window never becomes active.
    static void ShowActive(CDlgFind& dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // The texts of the messages shown so far.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& record : prompts.records()) {
            texts << record.text;
        }
        return texts;
    }

    // Members are built in declaration order. The edition is set before the wallet is made, and
    // prompts exists before installedPrompts installs it. At the end they are destroyed in
    // reverse, so the prompts service is removed before prompts itself goes.
    ScopedEdition edition{GetParam()};
    ItemViewTestWallet wallet;
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    // The main window's part: its card editor runs on every card the dialog opens, and a
    // saved card is shown changed in the dialog.
    void ConnectEditor(CDlgFind& dialog)
    {
        // The handler reads cardEditor and editorSaves when a card is opened, not when it is
        // connected, so a test may set them after connecting.
        QObject::connect(&dialog, &CDlgFind::cardOpenRequested, [this, &dialog](CCard& card) {
            ++cardsOpened;
            if (cardEditor) {
                cardEditor(card);
            }
            if (editorSaves) {
                dialog.ShowChangedCard(card);
            }
        });
    }

    int cardsOpened = 0;
    bool editorSaves = false;
    std::function<void(CCard& card)> cardEditor;

private:
    int m_categoryId = 0;
};

// Find is offered for a single character and withdrawn again once the edit is cleared.
TEST_P(DlgFindTest, StartsWithAnEmptyDisabledListAndFindOfferedOnlyForSomeText)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    const QTreeWidget& list = Results(dialog);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Found cards:"));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_FALSE(list.isEnabled());
    EXPECT_EQ(MatchCase(dialog).text(), QStringLiteral("Match case"));
    EXPECT_FALSE(FindEnabled(dialog));
    TextEdit(dialog).setText(QStringLiteral("x"));
    EXPECT_TRUE(FindEnabled(dialog));
    TextEdit(dialog).clear();
    EXPECT_FALSE(FindEnabled(dialog));
}

struct SearchCase
{
    const char* text;
    bool matchCase;
    QStringList found;
};

TEST_P(DlgFindTest, ListsTheCardsWhoseNameNotesOrValuesHoldTheTextSortedByName)
{
    // Worked through the four cards: "a" without match case finds alpha card, Bank Account (in its
    // name) and Email (in its name and value), but not Gym. With match case, "A" finds only the
    // capital in Account and in the upper-case value, so alpha card drops out. The order is by
    // name without regard to case, which puts alpha card first.
    const SearchCase cases[] = {
        {"example", false, {"Email"}},
        {"EXAMPLE", true, {"Email"}},
        {"example", true, {}},
        {"street", false, {"Bank Account"}},
        {"locker", false, {"Gym"}},
        {"a", false, {"alpha card", "Bank Account", "Email"}},
        {"A", true, {"Bank Account", "Email"}},
        {"nowhere", false, {}},
    };
    for (const SearchCase& test : cases) {
        const QString text = QString::fromLatin1(test.text);
        SCOPED_TRACE(testing::Message() << test.text << (test.matchCase ? " (match case)" : ""));
        CDlgFind dialog;
        ConnectEditor(dialog);
        ShowActive(dialog);
        // The prompts object is shared by every iteration, so messages are counted from this point
        // to see only the one this search shows.
        const std::size_t asked = prompts.records().size();
        if (test.found.isEmpty()) {
            // A search that finds nothing shows one message, so its answer is scripted before the
            // search.
            prompts.answerMessage(PromptAnswer::Ok);
        }

        Find(dialog, text, test.matchCase);

        const QTreeWidget& list = Results(dialog);
        EXPECT_EQ(Rows(dialog), test.found);
        EXPECT_EQ(list.isEnabled(), !test.found.isEmpty());
        if (test.found.isEmpty()) {
            ASSERT_EQ(prompts.records().size(), asked + 1);
            EXPECT_EQ(prompts.records().back().text,
                      QStringLiteral("Cannot find any cards containing \"%1\".").arg(text));
            EXPECT_EQ(prompts.records().back().icon, PromptIcon::Information);
        } else {
            EXPECT_EQ(prompts.records().size(), asked);
            EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
            EXPECT_TRUE(list.topLevelItem(0)->isSelected());
            EXPECT_TRUE(list.hasFocus()) << "the focus moves to the results";
        }
    }
}

TEST_P(DlgFindTest, TheSearchTextIsShownAsTypedInTheMessage)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    prompts.answerMessage(PromptAnswer::Ok);
    Find(dialog, QStringLiteral("%s %d %1"));
    EXPECT_EQ(Messages(), QStringList{"Cannot find any cards containing \"%s %d %1\"."});
}

TEST_P(DlgFindTest, LaterSearchesUseTheCardsLoadedByTheFirstAndNeverListACardTwice)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    ShowActive(dialog);
    Find(dialog, QStringLiteral("example"));
    ASSERT_EQ(Rows(dialog), QStringList{"Email"});

    // The new card would match both later searches, so its absence from both shows that the dialog
    // kept the cards from its first load. The exact three rows for "a" also show that no card is
    // listed twice.
    AddCard(QStringLiteral("Example Two"), QString(), {});
    Find(dialog, QStringLiteral("example"));
    EXPECT_EQ(Rows(dialog), QStringList{"Email"}) << "the wallet is not loaded again";
    Find(dialog, QStringLiteral("a"));
    EXPECT_EQ(Rows(dialog), (QStringList{"alpha card", "Bank Account", "Email"}));
}

TEST_P(DlgFindTest, AFailedLoadEndsTheSearchSilentlyAndTheNextSearchLoadsAfresh)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    // With the layer disconnected, the first load fails. The search ends with an empty list and no
    // message, and because nothing was kept, the search after reconnecting loads the wallet.
    wallet.Layer().Disconnect();
    Find(dialog, QStringLiteral("example"));
    EXPECT_EQ(Rows(dialog), QStringList{});
    EXPECT_TRUE(prompts.records().empty()) << "no message";

    ASSERT_EQ(wallet.Layer().Connect(ToText(wallet.Path())), CDataLayer::ConnectOk);
    ASSERT_EQ(wallet.Layer().Authenticate(u"secret"), 1);
    Find(dialog, QStringLiteral("a"));
    EXPECT_EQ(Rows(dialog), (QStringList{"alpha card", "Bank Account", "Email"}));
}

TEST_P(DlgFindTest, AWalletDamagedMeanwhileFindsNothingAndSaysSoOnce)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    // The wallet at its path is damaged before the dialog's first load. The search then shows
    // exactly one message, the damaged-wallet text, and lists and opens nothing.
    MakeCardCategoryIndexStale(wallet.Path());
    prompts.answerMessage(PromptAnswer::Ok);
    Find(dialog, QStringLiteral("a"));
    EXPECT_EQ(Rows(dialog), QStringList{});
    EXPECT_EQ(Messages(), QStringList{LoadResString(kWalletDamagedText)});
    EXPECT_EQ(cardsOpened, 0);
}

TEST_P(DlgFindTest, WithoutAWalletNothingIsFound)
{
    // While noWallet lives, the dialog works against an empty holder. The search lists nothing
    // and, unlike with a damaged wallet, shows no message.
    WalletHolder empty;
    const ScopedWalletHolder noWallet(empty);
    CDlgFind dialog;
    ConnectEditor(dialog);
    Find(dialog, QStringLiteral("example"));
    EXPECT_EQ(Rows(dialog), QStringList{});
    EXPECT_TRUE(prompts.records().empty());
}

// How the user opens the selected result.
using OpenGesture = std::function<void(CDlgFind&)>;

void PressEnterInList(CDlgFind& dialog)
{
    QTest::keyClick(FindControl<QTreeWidget>(&dialog, DlgFindControl::ResultList), Qt::Key_Return);
}

void DoubleClickFirstRow(CDlgFind& dialog)
{
    auto& list = *FindControl<QTreeWidget>(&dialog, DlgFindControl::ResultList);
    // Emits the list's double-click signal for the first row directly, rather than sending mouse
    // events.
    emit list.itemDoubleClicked(list.topLevelItem(0), 0);
}

void FindCommandWithTheListFocused(CDlgFind& dialog)
{
    // Find moves the focus into the edit only when it searches. Here the focus is still on the
    // results, where the search left it, so accept opens the card.
    dialog.accept();
}

TEST_P(DlgFindTest, OpeningAFoundCardAnnouncesItAndShowsTheChangesOfASave)
{
    // Each gesture runs twice, once with the editor saving and once without, each time on a fresh
    // dialog whose only result is Email.
    const std::vector<std::pair<const char*, OpenGesture>> gestures = {
        {"Enter", PressEnterInList},
        {"double click", DoubleClickFirstRow},
        {"Find with the focus on the list", FindCommandWithTheListFocused},
    };
    for (const auto& [name, open] : gestures) {
        for (const bool saved : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (saved ? ", saved" : ", not saved"));
            // The fixture's counter, save flag and editor outlive one dialog, so they are reset
            // for each pass.
            cardsOpened = 0;
            editorSaves = saved;
            QString editedName;
            // The editor records the name it was given, then renames the card and changes its
            // icon. The row shows both changes only when the save is announced through
            // ShowChangedCard.
            cardEditor = [&editedName](CCard& card) {
                editedName = FromText(card.GetName());
                card.SetName(u"Email (work)");
                card.SetIconId(150);
            };
            CDlgFind dialog;
            ConnectEditor(dialog);
            ShowActive(dialog);
            Find(dialog, QStringLiteral("example"));
            // The third gesture depends on the results having the focus after the search.
            ASSERT_TRUE(Results(dialog).hasFocus());
            const QIcon before = Results(dialog).topLevelItem(0)->icon(0);

            open(dialog);

            EXPECT_EQ(cardsOpened, 1);
            EXPECT_EQ(editedName, QStringLiteral("Email")) << "the loaded card is edited";
            EXPECT_EQ(Rows(dialog), QStringList{saved ? QStringLiteral("Email (work)")
                                                      : QStringLiteral("Email")});
            // Icons are compared by cache key. A different key means the row got a new icon, which
            // the test expects only after a save.
            EXPECT_EQ(Results(dialog).topLevelItem(0)->icon(0).cacheKey() != before.cacheKey(),
                      saved);
            EXPECT_TRUE(Results(dialog).hasFocus());
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_P(DlgFindTest, ARenamedCardMovesToItsPlaceByNameAndStaysSelected)
{
    struct RenameCase
    {
        const char* newName;
        QStringList rows;
    };
    // The opened card is the first row, alpha card. Each new name moves it to its place by name
    // without regard to case: Zulu goes last, bank goes before Bank Account, Cash goes between
    // Bank Account and Email, and its own name leaves it first.
    const RenameCase cases[] = {
        {"Zulu", {"Bank Account", "Email", "Zulu"}},
        {"bank", {"bank", "Bank Account", "Email"}},
        {"Cash", {"Bank Account", "Cash", "Email"}},
        {"alpha card", {"alpha card", "Bank Account", "Email"}},
    };
    editorSaves = true;
    for (const RenameCase& test : cases) {
        SCOPED_TRACE(test.newName);
        const QString newName = QString::fromLatin1(test.newName);
        cardEditor = [&newName](CCard& card) { card.SetName(ToText(newName)); };
        CDlgFind dialog;
        ConnectEditor(dialog);
        ShowActive(dialog);
        Find(dialog, QStringLiteral("a"));
        ASSERT_EQ(Rows(dialog), (QStringList{"alpha card", "Bank Account", "Email"}));

        PressEnterInList(dialog);

        EXPECT_EQ(Rows(dialog), test.rows);
        const QTreeWidgetItem* current = Results(dialog).currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->text(0), newName);
        EXPECT_TRUE(current->isSelected());
    }
}

TEST_P(DlgFindTest, OnlyThePocketPcOpensAFoundCardOnASingleTap)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    ShowActive(dialog);
    Find(dialog, QStringLiteral("example"));
    QTreeWidget& list = Results(dialog);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(0)).center());
    // A single tap opens the card in the device edition and does nothing in the desktop edition.
    EXPECT_EQ(cardsOpened, IsDeviceEdition() ? 1 : 0);
}

TEST_P(DlgFindTest, NothingIsOpenedWithoutASelection)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    ShowActive(dialog);
    Find(dialog, QStringLiteral("example"));
    // Clearing the selection keeps the list's current item, so this checks that Enter opens
    // nothing without a selected row.
    Results(dialog).clearSelection();
    PressEnterInList(dialog);
    EXPECT_EQ(cardsOpened, 0);
}

TEST_P(DlgFindTest, ARenamedCardShowsItsWholeNameWhileTheListHasRoom)
{
    const QString longer = QStringLiteral("Email of the whole family");
    editorSaves = true;
    cardEditor = [&longer](CCard& card) { card.SetName(ToText(longer)); };
    CDlgFind dialog;
    ConnectEditor(dialog);
    // The dialog is made wide enough for the longer name, which the first assert below confirms
    // before the width is judged.
    dialog.resize(480, 400);
    ShowActive(dialog);
    Find(dialog, QStringLiteral("example"));
    QTreeWidget& list = Results(dialog);
    ASSERT_EQ(Rows(dialog), QStringList{QStringLiteral("Email")});
    PressEnterInList(dialog);
    ASSERT_EQ(Rows(dialog), QStringList{longer});

    // The name, its icon and their margins.
    const int needed = list.fontMetrics().horizontalAdvance(longer) + list.iconSize().width() + 16;
    ASSERT_LT(needed, list.viewport()->width()) << "the list has room for the name";
    EXPECT_GE(list.header()->sectionSize(0), needed);
    // Where the name fits, the column takes exactly the viewport width rather than only its
    // content width.
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width());
}

TEST_P(DlgFindTest, TheResultColumnIsMeasuredAgainForNewResultsAndANewFont)
{
    // The added name contains "card", so the "card" searches list it along with alpha card.
    const QString longName = QStringLiteral("A card whose name is far wider than the list");
    AddCard(longName, QString(), {});
    CDlgFind dialog;
    ConnectEditor(dialog);
    dialog.resize(240, 320);
    ShowActive(dialog);
    QTreeWidget& list = Results(dialog);
    // The name and its icon.
    const auto needed = [&list, &longName] {
        return QFontMetrics(list.font()).horizontalAdvance(longName) + list.iconSize().width();
    };

    Find(dialog, QStringLiteral("card"));
    // Pending events are handled before the column is read, so any work the search queued has run.
    QApplication::processEvents();
    // This proves the name does not fit, so the next check means the column grew past the visible
    // width.
    ASSERT_GT(needed(), list.viewport()->width());
    EXPECT_GE(list.header()->sectionSize(0), needed()) << "the long name is whole";

    Find(dialog, QStringLiteral("gym"));
    // Gym is the only result for "gym", and its name fits, so the column comes back to the
    // viewport width.
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width()) << "no long name left";

    Find(dialog, QStringLiteral("card"));
    QApplication::processEvents();
    // The header keeps its size of font, so the rows shown stay as they were.
    QFont headerFont = list.header()->font();
    // Setting the size the header already has makes that size the header's own, so the larger list
    // font set below does not reach the header.
    headerFont.setPointSizeF(headerFont.pointSizeF());
    list.header()->setFont(headerFont);
    QFont larger = list.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    list.setFont(larger);
    // The small resize, and the event processing after it, let the list measure the column in the
    // new font before it is checked.
    dialog.resize(dialog.width() + 10, dialog.height());
    QApplication::processEvents();
    EXPECT_GE(list.header()->sectionSize(0), needed()) << "measured in the larger font";
}

TEST_P(DlgFindTest, TheResultColumnSpansTheListAfterAResize)
{
    CDlgFind dialog;
    ConnectEditor(dialog);
    dialog.resize(240, 320);
    dialog.show();
    QTreeWidget& list = Results(dialog);
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width());
    if (IsDeviceEdition()) {
        const QWidget& edit = TextEdit(dialog);
        EXPECT_EQ(list.x(), edit.x());
        EXPECT_EQ(list.width(), edit.width());
        // The list shares the edit's left edge and width, and its right margin equals its left, so
        // together they fill the 240 pixels.
        EXPECT_EQ(list.x() + list.width() + list.x(), 240) << "stretched to the width";
    }
}

// Every test above runs twice, once per edition, and GetParam gives the edition that the fixture's
// ScopedEdition sets.
INSTANTIATE_TEST_SUITE_P(BothEditions, DlgFindTest,
                         testing::Values(Edition::Device, Edition::Desktop));

} // namespace
