/*
 * Runs each item command of both editions against a small test wallet and checks what the user is
 * told, what the views show and what the file keeps. RecordingViews stands in for the edition's
 * views: ItemCommandHandlers asks it for the owner, the selection and the target category, reports
 * each outcome back through it, and every report is appended to shown in order.
 * ItemCommandsFixture builds the wallet (Travel with Europe under it, Work, and a Train card in
 * Travel). Run queues the prompt answers and modal dialog steps before it calls the command,
 * because both are consumed in the order they were queued. The parameterised suites cross both
 * editions with every command, and the refused suite also crosses them with each refusal.
 */
#include "brennic/ObjectLists.h"
#include "platform/ControlName.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgTemplates.h"
#include "walletui/Edition.h"
#include "walletui/ItemClipboard.h"
#include "walletui/StringTable.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletText.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/PassingWaitClock.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/RefusedWrites.h"
#include "walletui/testing/WalletContents.h"
#include "walletui/testing/WalletHeldElsewhere.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace {

using platform::PromptAnswer;

// An edition's views that record what the commands showed; the card editor renames the card
// and confirms, as a user would, and is cancelled when it shows the refused edits again.
class RecordingViews : public ItemCommandViews
{
public:
    RecordingViews() { tree.resize(240, 320); }

    QWidget* CommandOwner() override { return &owner; }
    // Hands out a pointer into the optional, or null while no selection is set, so a command sees
    // nothing selected until Run fills selection.
    const CItemData* CommandSelection() const override { return selection ? &*selection : nullptr; }
    // The same target serves new cards, new categories and pastes; Run sets it before each command
    // that needs one.
    int NewCardCategory() const override { return target; }
    int NewCategoryParent() const override { return target; }
    int PasteTarget() const override { return target; }
    CCustomTreeCtrl& CategoryTree() override { return tree; }
    // Only the first run edits: editorRuns starts at 0, so the post-increment test fails once and
    // the card is renamed to Ferry, marked dirty and confirmed. Every later run cancels, which is
    // how a refused save that reopens the editor with the edits comes to an end.
    CardEditorEnd RunCardEditor(CCard& card, bool editMode) override
    {
        shown << QStringLiteral("card editor (%1)").arg(editMode ? "edit" : "view");
        if (editorRuns++ > 0) {
            return CardEditorEnd::Cancelled;
        }
        card.SetName(u"Ferry");
        card.SetDirty(1);
        return CardEditorEnd::Confirmed;
    }
    void ShowSavedCard(CCard& card, bool isNew) override
    {
        shown << QStringLiteral("saved card %1%2").arg(card.GetId()).arg(isNew ? " (new)" : "");
    }
    void ShowSavedCategory(CCategory& category, bool isNew) override
    {
        shown << QStringLiteral("saved category %1%2")
                     .arg(category.GetId())
                     .arg(isNew ? " (new)" : "");
    }
    void ShowPastedCategory(const CCategory& category) override
    {
        shown << QStringLiteral("pasted category %1").arg(category.GetId());
    }
    void ShowPastedCard(const CCard& card, bool moved) override
    {
        shown << QStringLiteral("pasted card %1%2").arg(card.GetId()).arg(moved ? " (moved)" : "");
    }
    void ShowDeletedItem(CItemData::Type type, int id) override
    {
        // The type is printed as its number; the expected texts in the writing test read 2 for a
        // card and 1 for a category.
        shown << QStringLiteral("deleted %1 %2").arg(type).arg(id);
    }
    void ShowRefusedSubtreeDelete() override { shown << QStringLiteral("subtree kept"); }
    void ShowFavorite(int cardId, bool favorite) override
    {
        shown << QStringLiteral("favorite %1 %2").arg(cardId).arg(favorite);
    }
    // Records the clipboard mode asked for and reports success only when a selection is set.
    bool HoldSelection(CItemClipboard::Mode mode) override
    {
        shown << QStringLiteral("held %1").arg(mode);
        return selection.has_value();
    }

    // What the tree shows, item by item.
    QStringList TreeTexts() const
    {
        QStringList texts;
        // The iterator needs a non-const tree, hence the cast. It visits every item, each child
        // after its parent, so two lists are equal only if order and nesting texts match.
        for (QTreeWidgetItemIterator it(const_cast<CCustomTreeCtrl*>(&tree)); *it != nullptr;
             ++it) {
            texts << (*it)->text(0);
        }
        return texts;
    }

    QWidget owner;
    CCustomTreeCtrl tree;
    // Empty means nothing is selected.
    std::optional<CItemData> selection;
    int target = 0;
    // Counts RunCardEditor calls so that only the first one confirms.
    int editorRuns = 0;
    // What the commands showed or ran, in order.
    QStringList shown;
};

// Builds a selection record with only its type and id set; nothing else is read by the commands
// under test.
CItemData Item(CItemData::Type type, int id)
{
    CItemData item;
    item.SetType(type);
    item.SetId(id);
    return item;
}

// CommandCaseName indexes its name array by these values, so both must keep the same order.
enum class Command
{
    NewCard,
    EditCard,
    NewCategory,
    EditCategory,
    PasteCopiedCard,
    PasteCutCard,
    PasteCutCategory,
    DeleteCard,
    DeleteCategory,
    ToggleFavorite,
};

// Whether the command reads the wallet before it writes: once another program changed the
// password, that read is what is refused.
bool ReadsFirst(Command command)
{
    // DeleteCard, DeleteCategory and ToggleFavorite are the only commands left out; for them the
    // refused test does not expect the wallet to be closed.
    return command == Command::NewCard || command == Command::EditCard ||
           command == Command::NewCategory || command == Command::EditCategory ||
           command == Command::PasteCopiedCard || command == Command::PasteCutCard ||
           command == Command::PasteCutCategory;
}

// Commands of an edition (the first of the parameters) over a wallet of categories and a card.
template <typename Parameters>
class ItemCommandsFixture : public testing::TestWithParam<Parameters>
{
protected:
    void SetUp() override
    {
        // Ids come from the wallet as it assigns them, so the tests use these members rather than
        // fixed numbers.
        m_travel = wallet.AddCategory(QStringLiteral("Travel"));
        m_europe = wallet.AddCategory(QStringLiteral("Europe"), m_travel);
        m_work = wallet.AddCategory(QStringLiteral("Work"));
        m_train = wallet.AddCard(QStringLiteral("Train"), m_travel);
        // New cards in Travel are offered the first built-in template.
        CTemplateList templates;
        // Load and Save return 1 when they succeed; a failed step stops SetUp before any test body
        // runs.
        ASSERT_EQ(wallet.Layer().Load(&templates), 1);
        CCategory travel;
        travel.SetId(m_travel);
        ASSERT_EQ(wallet.Layer().Load(&travel), 1);
        // Giving Travel a template is what makes NewCard show the template dialog that Run
        // answers.
        travel.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
        ASSERT_EQ(wallet.Layer().Save(&travel), 1);
        // Reloaded after the direct writes so that the tree starts from what the wallet holds,
        // which is the baseline TreeTexts compares against.
        views.tree.Reload();
    }

    // Runs the command; a refused write is answered with OK.
    void Run(Command command, std::optional<Refusal> refusal = std::nullopt)
    {
        // The refusal, when given, has already been set up on the wallet by the caller; Run only
        // scripts the answers it leads to.
        const bool refused = refusal.has_value();
        ItemCommandHandlers commands(views);
        // The clipboard is the process-wide current one; the paste cases fill it here and the
        // tests read it back afterwards.
        CItemClipboard& clipboard = CItemClipboard::current();
        // A delete asks first; the report of the refused write is the last message.
        if (command == Command::DeleteCard || command == Command::DeleteCategory) {
            // The delete question is queued first because it is asked before any write, so the Yes
            // is used before the Ok of a refused write.
            prompts.answerMessage(PromptAnswer::Yes);
        }
        if (refused) {
            prompts.answerMessage(PromptAnswer::Ok);
        }
        // A refused read asks for the password again; the user cancels, and nothing more runs.
        const bool readRefused = refusal == Refusal::ChangedElsewhere && ReadsFirst(command);
        if (readRefused) {
            script.ThenCancel<CDlgPassword1>();
        }
        switch (command) {
        case Command::NewCard:
            // New cards go into Travel, the category given a template in SetUp.
            views.target = m_travel;
            if (!readRefused) {
                // Accepting the template dialog without a choice takes the template it offers.
                script.Then<CDlgTemplates>([](CDlgTemplates& dialog) { dialog.accept(); });
            }
            commands.NewCard();
            break;
        case Command::EditCard:
            // EditSelected chooses the card editor or the category dialog by the selection's type.
            views.selection = Item(CItemData::TypeCard, m_train);
            commands.EditSelected();
            break;
        case Command::NewCategory:
            views.target = m_travel;
            if (!readRefused) {
                script.Then<CDlgCategory>(NameAndConfirm(QStringLiteral("Garden")));
            }
            commands.NewCategory();
            break;
        case Command::EditCategory:
            views.selection = Item(CItemData::TypeCategory, m_europe);
            if (!readRefused) {
                script.Then<CDlgCategory>(NameAndConfirm(QStringLiteral("Asia")));
            }
            commands.EditSelected();
            break;
        case Command::PasteCopiedCard:
            // SetItem takes the type, the item id, the category it came from and the mode;
            // ASSERT_TRUE leaves Run at once if the clipboard refuses.
            ASSERT_TRUE(clipboard.SetItem(CItemData::TypeCard, m_train, m_travel,
                                          CItemClipboard::ModeCopy));
            // Pastes land in Work, a different category from the one the item came from.
            views.target = m_work;
            commands.Paste();
            break;
        case Command::PasteCutCard:
            ASSERT_TRUE(
                clipboard.SetItem(CItemData::TypeCard, m_train, m_travel, CItemClipboard::ModeCut));
            views.target = m_work;
            commands.Paste();
            break;
        case Command::PasteCutCategory:
            ASSERT_TRUE(clipboard.SetItem(CItemData::TypeCategory, m_europe, m_travel,
                                          CItemClipboard::ModeCut));
            views.target = m_work;
            commands.Paste();
            break;
        case Command::DeleteCard:
            views.selection = Item(CItemData::TypeCard, m_train);
            commands.Delete();
            break;
        case Command::DeleteCategory:
            views.selection = Item(CItemData::TypeCategory, m_europe);
            commands.Delete();
            break;
        case Command::ToggleFavorite:
            views.selection = Item(CItemData::TypeCard, m_train);
            commands.ToggleFavorite();
            break;
        }
    }

    // Whether the wallet holds the train card as a favourite, read through layer.
    bool TrainIsFavorite(CDataLayer& layer)
    {
        CCard card;
        card.SetId(m_train);
        // EXPECT rather than ASSERT, because the helper returns a value; a failed load is recorded
        // and the flag is still read.
        EXPECT_EQ(layer.Load(&card, 1), 1);
        return card.IsFavorite() != 0;
    }

    static std::function<void(CDlgCategory&)> NameAndConfirm(const QString& name)
    {
        return [name](CDlgCategory& dialog) {
            // The edit is found by its control name; typing the name and accepting is what the
            // user would do.
            dialog.findChild<QLineEdit*>(platform::ControlName(DlgCategoryControl::NameEdit()))
                ->setText(name);
            dialog.accept();
        };
    }

    // Members are built in declaration order, so the edition is in force before the wallet, the
    // prompts and the views are created, and stays in force until they are gone.
    ScopedEdition edition{std::get<0>(this->GetParam())};
    ItemViewTestWallet wallet;
    platform::ScriptedUiPrompts prompts;
    // Installs the scripted prompts as the UiPrompts service for the fixture's lifetime, so every
    // message the commands show is answered and recorded.
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    ModalDialogScript script;
    RecordingViews views;
    // Filled by SetUp with the ids the wallet assigned.
    int m_travel = 0;
    int m_europe = 0;
    int m_work = 0;
    int m_train = 0;
};

using ItemCommandsTest = ItemCommandsFixture<std::tuple<Edition, Command>>;
using RefusedItemCommandTest = ItemCommandsFixture<std::tuple<Edition, Command, Refusal>>;

// The message a command's refused change is told with when the wallet gives no reason of its
// own: each command names what did not happen.
int OwnRefusalText(Command command)
{
    switch (command) {
    case Command::NewCard:
    case Command::EditCard:
        return RefusedWriteText::CardNotSaved;
    case Command::NewCategory:
    case Command::EditCategory:
        return RefusedWriteText::CategoryNotSaved;
    case Command::PasteCopiedCard:
    case Command::PasteCutCard:
    case Command::PasteCutCategory:
        return RefusedWriteText::ItemNotPasted;
    case Command::DeleteCard:
    case Command::DeleteCategory:
        return RefusedWriteText::ItemNotDeleted;
    case Command::ToggleFavorite:
        return RefusedWriteText::FavoriteNotChanged;
    }
    // Reached only for a value outside the enum.
    return 0;
}

// Whatever the command, a change the wallet refuses is told with the message of its reason, or
// else the command's own, and nothing is shown as done: the file keeps what it held and the
// views show nothing new.
TEST_P(RefusedItemCommandTest, ARefusedWriteIsToldAndNothingIsShownAsDone)
{
    const Command command = std::get<1>(GetParam());
    const Refusal refusal = std::get<2>(GetParam());
    // Snapshots are taken before the wallet is made to refuse, so reading them is not refused
    // itself.
    const QStringList before = WalletContents(wallet.Layer());
    const QStringList treeBefore = views.TreeTexts();
    // The id the clipboard held before; commands other than paste must leave it as it was.
    const int heldBefore = CItemClipboard::current().GetItem().GetId();
    MakeWalletRefuse(wallet, refusal);

    Run(command, refusal);

    const std::vector<platform::PromptRecord> told = prompts.records();
    ASSERT_FALSE(told.empty());
    // The report of the refusal must be the last prompt; for example a refused DeleteCard with
    // Refused expects the text of ItemNotDeleted after the Yes of its question.
    EXPECT_EQ(told.back().text, refusal == Refusal::ChangedElsewhere
                                    ? ChangedElsewhereMessage()
                                    : LoadResString(OwnRefusalText(command)));
    EXPECT_EQ(told.back().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(told.back().buttons, platform::PromptButtons::Ok);
    // The device's messages carry the program's name; the desktop's leave it to the box.
    EXPECT_EQ(told.back().caption, IsDeviceEdition() ? QStringLiteral("Vessik") : QString());
    // Every prompt before the report must be a Yes/No one, and the delete question is the only
    // such prompt the commands ask.
    for (std::size_t index = 0; index + 1 < told.size(); ++index) {
        EXPECT_EQ(told[index].buttons, platform::PromptButtons::YesNo) << "only the question";
    }
    QStringList ran;
    if (command == Command::NewCard || command == Command::EditCard) {
        // Refused for a reason of the wallet's own, the edits are shown again.
        if (refusal == Refusal::Refused) {
            // Two editor runs: RecordingViews confirms the first, and the second, which shows the
            // refused edits again, is cancelled. With ChangedElsewhere the read is refused first
            // and the editor never runs.
            ran << QStringLiteral("card editor (edit)") << QStringLiteral("card editor (edit)");
        }
    }
    if (refusal == Refusal::ChangedElsewhere && ReadsFirst(command)) {
        // The wallet is closed: nothing is read under the old key any more.
        EXPECT_EQ(wallet.Layer().IsConnected(), 0);
    }
    if (command == Command::DeleteCategory) {
        // A refused category delete reports the subtree kept whichever refusal it met.
        ran << QStringLiteral("subtree kept");
    }
    EXPECT_EQ(views.shown, ran);
    EXPECT_EQ(views.TreeTexts(), treeBefore);
    // Handed to ReaderAfterRefusal so that it can read through a layer other than the wallet's
    // own; it is declared first, so it outlives the reference returned.
    CDataLayer reopened;
    CDataLayer& reader = ReaderAfterRefusal(refusal, &wallet.Layer(), reopened, wallet.Path());
    EXPECT_EQ(WalletContents(reader), before);
    EXPECT_FALSE(TrainIsFavorite(reader));
    // A refused paste keeps the item held, to paste again once the wallet was opened again.
    EXPECT_EQ(CItemClipboard::current().GetItem().GetId(),
              command == Command::PasteCopiedCard || command == Command::PasteCutCard
                  ? m_train
                  : (command == Command::PasteCutCategory ? m_europe : heldBefore));
}

// With a wallet that takes the change, each command shows it in the views, and the user is
// only asked what a delete asks.
TEST_P(ItemCommandsTest, AWriteTheWalletTakesIsShownInTheViews)
{
    const Command command = std::get<1>(GetParam());
    const QString train = QString::number(m_train);
    const QString europe = QString::number(m_europe);
    // The texts are regular expressions, so brackets are escaped, and \d+ stands for the id the
    // wallet gives a new card, category or copy.
    const std::map<Command, QString> shows = {
        {Command::NewCard, QStringLiteral("card editor \\(edit\\)\nsaved card \\d+ \\(new\\)")},
        {Command::EditCard, QStringLiteral("card editor \\(edit\\)\nsaved card ") + train},
        {Command::NewCategory, QStringLiteral("saved category \\d+ \\(new\\)")},
        {Command::EditCategory, QStringLiteral("saved category ") + europe},
        {Command::PasteCopiedCard, QStringLiteral("pasted card \\d+")},
        {Command::PasteCutCard, QStringLiteral("pasted card ") + train + " \\(moved\\)"},
        {Command::PasteCutCategory, QStringLiteral("pasted category ") + europe},
        {Command::DeleteCard, QStringLiteral("deleted 2 ") + train},
        {Command::DeleteCategory, QStringLiteral("deleted 1 ") + europe},
        {Command::ToggleFavorite, QStringLiteral("favorite ") + train + " 1"},
    };
    const QStringList before = WalletContents(wallet.Layer());

    Run(command);

    // Anchored, the pattern must match all the reports joined by newlines, so a report too many or
    // too few fails the test.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(shows.at(command)));
    EXPECT_TRUE(expected.match(views.shown.join(QLatin1Char('\n'))).hasMatch())
        << views.shown.join(QStringLiteral(" | ")).toStdString();
    if (command == Command::ToggleFavorite) {
        EXPECT_TRUE(TrainIsFavorite(wallet.Layer()));
    } else {
        // A favourite change is checked on the card itself; every other command must change the
        // listed contents.
        EXPECT_NE(WalletContents(wallet.Layer()), before);
    }
    for (const platform::PromptRecord& told : prompts.records()) {
        EXPECT_EQ(told.buttons, platform::PromptButtons::YesNo) << "only the question";
    }
    // Every queued answer was used, so a delete asked its question and nothing else was left
    // unasked.
    EXPECT_EQ(prompts.unusedAnswers(), 0u);
    // A pasted item is pasted once.
    EXPECT_EQ(CItemClipboard::current().GetMode(), CItemClipboard::ModeEmpty);
}

std::string CommandCaseName(Edition edition, Command command)
{
    // Indexed by the Command value, so for example PasteCutCard on the device is named
    // Device_PasteCutCard.
    const char* const commands[] = {
        "NewCard",      "EditCard",         "NewCategory", "EditCategory",   "PasteCopiedCard",
        "PasteCutCard", "PasteCutCategory", "DeleteCard",  "DeleteCategory", "ToggleFavorite"};
    return std::string(edition == Edition::Device ? "Device_" : "Desktop_") +
           commands[static_cast<int>(command)];
}

// One list of commands shared by both suites so that they cover the same commands.
const auto kEveryCommand = testing::Values(
    Command::NewCard, Command::EditCard, Command::NewCategory, Command::EditCategory,
    Command::PasteCopiedCard, Command::PasteCutCard, Command::PasteCutCategory, Command::DeleteCard,
    Command::DeleteCategory, Command::ToggleFavorite);

INSTANTIATE_TEST_SUITE_P(EveryItemCommand, ItemCommandsTest,
                         testing::Combine(testing::Values(Edition::Device, Edition::Desktop),
                                          kEveryCommand),
                         [](const testing::TestParamInfo<std::tuple<Edition, Command>>& test) {
                             return CommandCaseName(std::get<0>(test.param),
                                                    std::get<1>(test.param));
                         });

// Each command runs with each refusal in each edition, and RefusalName is appended to the case
// name to keep the names unique.
INSTANTIATE_TEST_SUITE_P(
    EveryItemCommand, RefusedItemCommandTest,
    testing::Combine(testing::Values(Edition::Device, Edition::Desktop), kEveryCommand,
                     testing::Values(Refusal::ChangedElsewhere, Refusal::Refused)),
    [](const testing::TestParamInfo<std::tuple<Edition, Command, Refusal>>& test) {
        return CommandCaseName(std::get<0>(test.param), std::get<1>(test.param)) +
               RefusalName(std::get<2>(test.param));
    });

// An editor that the user confirms with an edit the first time, then cancels.
class EditOnceViews : public RecordingViews
{
public:
    CardEditorEnd RunCardEditor(CCard& card, bool editMode) override
    {
        // shown is empty only on the first run, when RecordingViews confirms and records its line;
        // a later run records the name the card carries, which proves the edits came back, and
        // cancels.
        if (!shown.isEmpty()) {
            shown << QStringLiteral("card editor with ") + FromText(card.GetName());
            return CardEditorEnd::Cancelled;
        }
        return RecordingViews::RunCardEditor(card, editMode);
    }
};

TEST(CardSaveTest, ASaveCancelledWhileTheWalletIsBusyBringsTheEditorBackWithTheEdits)
{
    const ScopedEdition edition(Edition::Device);
    ItemViewTestWallet wallet;
    const int train =
        wallet.AddCard(QStringLiteral("Train"), wallet.AddCategory(QStringLiteral("Travel")));
    // The layer waits with this clock; it is a local, so it is taken back from the layer at the
    // end of the test.
    PassingWaitClock clock;
    wallet.Layer().SetWaitClock(&clock);
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    // Answers the Retry/Cancel message about the busy wallet.
    prompts.answerMessage(PromptAnswer::Cancel);
    EditOnceViews views;
    CCard card;
    card.SetId(train);
    ASSERT_EQ(wallet.Layer().Load(&card, 0), 1);
    const QStringList before = WalletContents(wallet.Layer());
    // Another holder of the file, so that the save meets a busy wallet.
    WalletHeldElsewhere other(wallet.Path());
    ASSERT_TRUE(other.IsHeld());

    // EditCard reports false when the card was not saved.
    EXPECT_FALSE(ItemCommandHandlers(views).EditCard(card, true));

    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].buttons, platform::PromptButtons::RetryCancel);
    EXPECT_EQ(views.shown, (QStringList{QStringLiteral("card editor (edit)"),
                                        QStringLiteral("card editor with Ferry")}));
    // The other holder lets go before the contents are read back.
    EXPECT_TRUE(other.Release());
    // The rename to Ferry never reached the file.
    EXPECT_EQ(WalletContents(wallet.Layer()), before);
    wallet.Layer().SetWaitClock(nullptr);
}

} // namespace
