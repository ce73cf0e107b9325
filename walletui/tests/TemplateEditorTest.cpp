/*
 * Tests the template editor dialog, the template tasks built on it, the template chooser and its
 * list control, with most tests run once per edition. Each TEST_P gets a fresh fixture whose
 * three-field template, scripted prompts and edition last as long as the test. The prompts are
 * installed as the UiPrompts service: they record each message shown and give it the answer set by
 * answerMessage. Modal dialogs opened by the code under test are driven by ModalDialogScript,
 * whose handlers are queued with Then and taken in the order the dialogs open, so the queue must
 * follow the order of the steps. TemplateTasksTest adds a test wallet and checks results by
 * loading the stored template or card again through wallet.Layer().
 */
#include "brennic/Objects.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DlgField.h"
#include "walletui/DlgTemplate.h"
#include "walletui/DlgTemplates.h"
#include "walletui/Edition.h"
#include "walletui/IconPickers.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/PasswordChangedElsewhere.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// The identifier of the Bank Account template in the test wallet; LoadTemplate, the saved cards
// and the chooser cases all use it.
const QString kBankAccountId = QStringLiteral("{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}");
// The identifier the chooser preselects as Web Login. Its lower-case form in the chooser cases
// shows that preselection needs the exact string.
const QString kWebLoginId = QStringLiteral("{85ACA293-897E-4532-B6F7-4412FCA507A8}");

// The fields of a field list as "order:id:name:type", by order.
QStringList Describe(const CFieldList& fields)
{
    QStringList described;
    // Walks orders 1 to GetCount and looks each one up. An order with no field is skipped, and a
    // field whose order lies above the count never shows: with two fields at orders 1 and 3, only
    // the order 1 entry is listed.
    for (int order = 1; order <= fields.GetCount(); ++order) {
        const CField* field = fields.GetFieldByOrder(order);
        if (field != nullptr) {
            // The type is written as its enum number, e.g. "3:8:Sort Code:1".
            described << QStringLiteral("%1:%2:%3:%4")
                             .arg(order)
                             .arg(field->GetId())
                             .arg(FromText(field->GetName()))
                             .arg(field->GetFieldType());
        }
    }
    return described;
}

void AddField(CTemplate& templ, int id, int order, const char16_t* name, CField::FieldType type)
{
    // AddField returns 1 when the field is taken. ASSERT_EQ in a void helper leaves only this
    // helper on failure, so the calling test goes on and reports its later expectations too.
    ASSERT_EQ(templ.GetFields()->AddField(new CField(id, order, name, type)), 1);
}

// The field commands of both editions: a Pocket PC menu command and a desktop button.
struct FieldCommand
{
    // The id the CCustomCommandBar knows the command by; Run, RunEvenIfGreyed and Enabled read it
    // only in the device edition.
    int deviceCommand;
    // The control id FindControl looks the button up by in the desktop edition.
    int desktopButton;
};

// One pair per field command lets each test body drive both editions without branching. kNewField
// is left out of CommandStates; the empty-list test checks it on its own and expects it enabled.
constexpr FieldCommand kNewField{CDlgTemplate::CommandNewField,
                                 DlgTemplateControl::DesktopNewField};
constexpr FieldCommand kEditField{CDlgTemplate::CommandEditField,
                                  DlgTemplateControl::DesktopEditField};
constexpr FieldCommand kDeleteField{CDlgTemplate::CommandDeleteField,
                                    DlgTemplateControl::DesktopDeleteField};
constexpr FieldCommand kMoveUp{CDlgTemplate::CommandMoveUp, DlgTemplateControl::DesktopMoveUp};
constexpr FieldCommand kMoveDown{CDlgTemplate::CommandMoveDown,
                                 DlgTemplateControl::DesktopMoveDown};

class TemplateEditorTest : public testing::TestWithParam<Edition>
{
protected:
    void SetUp() override
    {
        // Ids equal orders here, so Describe gives "1:1:Bank:2", "2:2:Account Number:0",
        // "3:3:PIN:3" before any edit.
        templ.SetName(u"Bank Account");
        templ.SetIconId(110);
        AddField(templ, 1, 1, u"Bank", CField::FieldTypeProperCase);
        AddField(templ, 2, 2, u"Account Number", CField::FieldTypeDefault);
        AddField(templ, 3, 3, u"PIN", CField::FieldTypePassword);
        // Starts the template clean, so that IsDirty after a cancel reflects only what the dialog
        // did.
        templ.SetDirty(0);
    }

    // Two columns, name and type, with one top-level item per field.
    static QTreeWidget& FieldList(const QDialog& dialog)
    {
        return *FindControl<QTreeWidget>(&dialog, DlgTemplateControl::FieldList);
    }

    static QLineEdit& NameEdit(const QDialog& dialog)
    {
        return *FindControl<QLineEdit>(&dialog, DlgTemplateControl::NameEdit());
    }

    // Each row as "name|type", e.g. "First|Web Address", so one comparison covers both columns.
    static QStringList Rows(const QDialog& dialog)
    {
        QStringList rows;
        const QTreeWidget& list = FieldList(dialog);
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            rows << list.topLevelItem(row)->text(0) + QLatin1Char('|') +
                        list.topLevelItem(row)->text(1);
        }
        return rows;
    }

    // Column 0 only, for tests that check order but not types.
    static QStringList Names(const QDialog& dialog)
    {
        QStringList names;
        const QTreeWidget& list = FieldList(dialog);
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            names << list.topLevelItem(row)->text(0);
        }
        return names;
    }

    static int SelectedRow(const QDialog& dialog)
    {
        const QTreeWidget& list = FieldList(dialog);
        const auto selected = list.selectedItems();
        // -1 when nothing is selected; otherwise the row of the first selected item.
        return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
    }

    static void SelectRow(const QDialog& dialog, int row)
    {
        // setCurrentItem makes the row current and selects it, which is the change
        // CommandsFollowTheSelection expects the command states to follow.
        FieldList(dialog).setCurrentItem(FieldList(dialog).topLevelItem(row));
    }

    static void Run(const QDialog& dialog, FieldCommand command)
    {
        // Triggers the real action or clicks the real button, so the command passes through the
        // same enabled state a user meets.
        if (IsDeviceEdition()) {
            dialog.findChild<CCustomCommandBar*>()->CommandAction(command.deviceCommand)->trigger();
        } else {
            FindControl<QPushButton>(&dialog, command.desktopButton)->click();
        }
    }

    // Sends the command as an enabled menu item or button would, so that a test sees what
    // the command itself does where the menu or button would be greyed.
    static void RunEvenIfGreyed(const QDialog& dialog, FieldCommand command)
    {
        if (IsDeviceEdition()) {
            emit dialog.findChild<CCustomCommandBar*>()->commandTriggered(command.deviceCommand);
        } else {
            emit FindControl<QPushButton>(&dialog, command.desktopButton)->clicked();
        }
    }

    static bool Enabled(const QDialog& dialog, FieldCommand command)
    {
        // The enabled state lives on the QAction in the device edition and on the QPushButton on
        // the desktop.
        if (IsDeviceEdition()) {
            return dialog.findChild<CCustomCommandBar*>()
                ->CommandAction(command.deviceCommand)
                ->isEnabled();
        }
        return FindControl<QPushButton>(&dialog, command.desktopButton)->isEnabled();
    }

    static bool OkEnabled(const QDialog& dialog)
    {
        // IDOK serves as both the command-bar id and the button id, so one FieldCommand finds OK
        // in either edition.
        return Enabled(dialog, FieldCommand{IDOK, IDOK});
    }

    static void ClickIconButton(const QDialog& dialog)
    {
        // The icon button opens a CIconPickerSheet that only a script handler can close, so a test
        // queues ChooseBuiltInIcon150 before clicking.
        FindControl<QPushButton>(&dialog, DlgTemplateControl::IconButton())->click();
    }

    // The next icon picker chooses the built-in icon 150.
    static void ChooseBuiltInIcon150(ModalDialogScript& script)
    {
        script.Then<CIconPickerSheet>([](CIconPickerSheet& sheet) {
            QListWidget& list = *sheet.BuiltInPage().GetList();
            // findItems(...).front() needs an item with the text "150" on the built-in page.
            // Choosing it and accepting gives the dialog that icon, which it holds until OK.
            list.setCurrentItem(list.findItems(QStringLiteral("150"), Qt::MatchExactly).front());
            sheet.accept();
        });
    }

    // "edit, delete, up, down" as enabled now.
    static std::tuple<bool, bool, bool, bool> CommandStates(const QDialog& dialog)
    {
        // The order is edit, delete, up, down, to compare with a four-flag tuple such as {true,
        // true, false, true} for the first row.
        return {Enabled(dialog, kEditField), Enabled(dialog, kDeleteField),
                Enabled(dialog, kMoveUp), Enabled(dialog, kMoveDown)};
    }

    // Sets the edition from the test parameter for the fixture's lifetime, so every
    // IsDeviceEdition check in the helpers follows it.
    ScopedEdition edition{GetParam()};
    platform::ScriptedUiPrompts prompts;
    // Holds a reference to prompts, so prompts is declared first. Members are built in declaration
    // order and destroyed in reverse, which keeps prompts alive while it is installed.
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    CTemplate templ;
};

TEST_P(TemplateEditorTest, ListsTheFieldsByOrderWithTheirTypesAndSelectsTheFirst)
{
    // Stored out of order: the list follows the orders.
    CTemplate shuffled;
    shuffled.SetName(u"Shuffled");
    AddField(shuffled, 1, 3, u"Third", CField::FieldTypeCurrency);
    AddField(shuffled, 2, 1, u"First", CField::FieldTypeWebAddress);
    AddField(shuffled, 3, 2, u"Second", CField::FieldTypeDefault);
    // The dialog is given orders 3, 1, 2 against ids 1, 2, 3 and must list the fields by order.
    CDlgTemplate dialog(shuffled);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Template"));
    EXPECT_EQ(NameEdit(dialog).text(), QStringLiteral("Shuffled"));
    EXPECT_EQ(NameEdit(dialog).maxLength(), 80);
    const QTreeWidget& list = FieldList(dialog);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Field Name"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Field Type"));
    // Type names come from the field types: WebAddress shows as "Web Address" and Default as
    // "<Default>".
    EXPECT_EQ(Rows(dialog),
              (QStringList{"First|Web Address", "Second|<Default>", "Third|Currency"}));
    // Opening selects the first row. Later tests rely on this when they run a command without
    // SelectRow.
    EXPECT_EQ(SelectedRow(dialog), 0);

    dialog.resize(300, 400);
    // The columns get their widths only once the dialog is laid out, so the width checks come
    // after resize and show.
    dialog.show();
    // Both columns are expected to take exactly half the viewport width, with the halving rounding
    // down.
    const int half = list.viewport()->width() / 2;
    EXPECT_GT(half, 0);
    EXPECT_EQ(list.header()->sectionSize(0), half);
    EXPECT_EQ(list.header()->sectionSize(1), half);
}

TEST_P(TemplateEditorTest, CommandsFollowTheSelection)
{
    using States = std::tuple<bool, bool, bool, bool>;
    CDlgTemplate dialog(templ);
    // Up is greyed only on the first row and Down only on the last; Edit and Delete follow any
    // selection.
    const std::pair<int, States> cases[] = {
        {0, {true, true, false, true}},
        {1, {true, true, true, true}},
        {2, {true, true, true, false}},
    };
    for (const auto& [row, states] : cases) {
        SelectRow(dialog, row);
        EXPECT_EQ(CommandStates(dialog), states) << "row " << row;
    }
    // With no selection, all four commands go grey.
    FieldList(dialog).clearSelection();
    EXPECT_EQ(CommandStates(dialog), States(false, false, false, false));
}

TEST_P(TemplateEditorTest, MovingSwapsAFieldWithItsNeighbourButNotPastTheEnds)
{
    struct Case
    {
        int row;
        FieldCommand command;
        QStringList names;
        int selectedAfter;
    };
    // The first two cases press Up on the first row and Down on the last, where the commands are
    // greyed. They therefore go through RunEvenIfGreyed and must leave order and selection as they
    // were. The other cases swap with the neighbour, and the selection follows the moved field:
    // Account Number at row 1 moved up lands on row 0, which is then selected.
    const Case cases[] = {
        {0, kMoveUp, {"Bank", "Account Number", "PIN"}, 0},
        {2, kMoveDown, {"Bank", "Account Number", "PIN"}, 2},
        {1, kMoveUp, {"Account Number", "Bank", "PIN"}, 0},
        {1, kMoveDown, {"Bank", "PIN", "Account Number"}, 2},
        {0, kMoveDown, {"Account Number", "Bank", "PIN"}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "row " << test.row);
        // A fresh dialog per case, so each case starts from the template's own order rather than
        // the previous case's moves.
        CDlgTemplate dialog(templ);
        SelectRow(dialog, test.row);
        RunEvenIfGreyed(dialog, test.command);
        EXPECT_EQ(Names(dialog), test.names);
        EXPECT_EQ(SelectedRow(dialog), test.selectedAfter);
    }
}

TEST_P(TemplateEditorTest, DeletingAsksFirstAndRemovesTheFieldUnlessTheAnswerIsNo)
{
    CDlgTemplate dialog(templ);
    SelectRow(dialog, 1);
    // No keeps the field, but the question is still recorded.
    prompts.answerMessage(PromptAnswer::No);
    Run(dialog, kDeleteField);
    EXPECT_EQ(Names(dialog), (QStringList{"Bank", "Account Number", "PIN"}));
    // One record per message shown, so exactly one question was asked.
    ASSERT_EQ(prompts.records().size(), 1u);
    const platform::PromptRecord question = prompts.records().front();
    EXPECT_EQ(question.text,
              QStringLiteral("Deleting a field may cause loss of data if you have cards based upon "
                             "this template.\nAre you sure that you want to delete this field?"));
    EXPECT_EQ(question.icon, PromptIcon::Warning);
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);

    // Same selection (row 1), now answered Yes.
    prompts.answerMessage(PromptAnswer::Yes);
    Run(dialog, kDeleteField);
    EXPECT_EQ(Names(dialog), (QStringList{"Bank", "PIN"}));
    // After row 1 goes, the selection lands on row 0 here.
    EXPECT_EQ(SelectedRow(dialog), 0);
}

TEST_P(TemplateEditorTest, DeletingTheOnlyFieldLeavesAnEmptyListAndDisablesTheFieldCommands)
{
    CTemplate single;
    single.SetName(u"Single");
    AddField(single, 1, 1, u"Only", CField::FieldTypeDefault);
    CDlgTemplate dialog(single);
    // Delete runs without SelectRow and acts on the first row, which the dialog selected on
    // opening.
    prompts.answerMessage(PromptAnswer::Yes);
    Run(dialog, kDeleteField);
    EXPECT_EQ(FieldList(dialog).topLevelItemCount(), 0);
    // With no rows, every selection-bound command is grey, while New stays available to refill the
    // list.
    EXPECT_EQ(CommandStates(dialog), std::make_tuple(false, false, false, false));
    EXPECT_TRUE(Enabled(dialog, kNewField));
}

TEST_P(TemplateEditorTest, ANewFieldGetsTheNextIdentifierAndOrderAndComesLast)
{
    // Identifiers need not be dense: the next one is above them all.
    CTemplate gaps;
    gaps.SetName(u"Gaps");
    AddField(gaps, 2, 1, u"Two", CField::FieldTypeDefault);
    AddField(gaps, 7, 2, u"Seven", CField::FieldTypeDefault);
    // The first New opens a field dialog that is filled in and accepted; the second is cancelled.
    // The handlers are queued in that order.
    ModalDialogScript script;
    script.Then<CDlgField>([](CDlgField& field) {
        EXPECT_EQ(FindControl<QLineEdit>(&field, DlgFieldControl::NameEdit())->text(), QString());
        FindControl<QLineEdit>(&field, DlgFieldControl::NameEdit())
            ->setText(QStringLiteral("Sort Code"));
        // Index 1 of the type combo shows as "UPPER CASE" in the row and is stored as type 1.
        FindControl<QComboBox>(&field, DlgFieldControl::TypeCombo())->setCurrentIndex(1);
        field.accept();
    });
    script.ThenCancel<CDlgField>();
    CDlgTemplate dialog(gaps);

    Run(dialog, kNewField);
    EXPECT_EQ(Rows(dialog),
              (QStringList{"Two|<Default>", "Seven|<Default>", "Sort Code|UPPER CASE"}));
    EXPECT_EQ(SelectedRow(dialog), 2);
    Run(dialog, kNewField);
    EXPECT_EQ(FieldList(dialog).topLevelItemCount(), 3) << "a cancelled new field is dropped";

    // Accepting writes the working list back to gaps. The new field gets id 8, one above the
    // highest id 7 rather than the count plus one, and order 3, after the two existing fields.
    dialog.accept();
    EXPECT_EQ(Describe(*gaps.GetFields()),
              (QStringList{"1:2:Two:0", "2:7:Seven:0", "3:8:Sort Code:1"}));
}

TEST_P(TemplateEditorTest, EditingAFieldShowsItsNewNameAndTypeInItsRow)
{
    ModalDialogScript script;
    // Builds one handler per name, so each queued CDlgField handler sets its own name and accepts.
    const auto rename = [](const QString& name) {
        return [name](CDlgField& field) {
            FindControl<QLineEdit>(&field, DlgFieldControl::NameEdit())->setText(name);
            field.accept();
        };
    };
    script.Then<CDlgField>(rename(QStringLiteral("Bank Name")));
    script.Then<CDlgField>(rename(QStringLiteral("PIN Code")));
    CDlgTemplate dialog(templ);
    dialog.show();

    SelectRow(dialog, 0);
    // The first edit goes through the Edit command on row 0 and the second through a double-click
    // on row 2. Each opens a CDlgField, handled in queue order.
    Run(dialog, kEditField);
    QTreeWidget& list = FieldList(dialog);
    SelectRow(dialog, 2);
    // The signal is emitted directly rather than through a mouse event. Because row 2 is already
    // selected, both the signal's item and the selection lead to PIN.
    emit list.itemDoubleClicked(list.topLevelItem(2), 0);

    EXPECT_EQ(Names(dialog), (QStringList{"Bank Name", "Account Number", "PIN Code"}));
    EXPECT_EQ(SelectedRow(dialog), 2);
    EXPECT_EQ(FromText(templ.GetFields()->GetFieldById(1, 0)->GetName()), QStringLiteral("Bank"))
        << "only the working copy changed so far";
}

TEST_P(TemplateEditorTest, CancelLeavesTheTemplateAsItWasWhateverWasChanged)
{
    const QStringList before = Describe(*templ.GetFields());
    ModalDialogScript script;
    // Queued in the order the dialogs appear below: the new field dialog, which is cancelled,
    // comes before the icon picker.
    script.ThenCancel<CDlgField>();
    ChooseBuiltInIcon150(script);
    CDlgTemplate dialog(templ);
    // Every kind of change is made before the reject: the name, a move, a delete, a cancelled new
    // field and an icon.
    NameEdit(dialog).setText(QStringLiteral("Changed"));
    SelectRow(dialog, 0);
    Run(dialog, kMoveDown);
    prompts.answerMessage(PromptAnswer::Yes);
    Run(dialog, kDeleteField);
    Run(dialog, kNewField);
    ClickIconButton(dialog);

    // Reject must discard all of them. The name, the fields, icon 110 and the clean dirty flag are
    // checked against SetUp.
    dialog.reject();

    EXPECT_EQ(FromText(templ.GetName()), QStringLiteral("Bank Account"));
    EXPECT_EQ(Describe(*templ.GetFields()), before);
    EXPECT_EQ(templ.GetIconId(), 110);
    EXPECT_FALSE(templ.IsDirty());
}

TEST_P(TemplateEditorTest, OkWritesNameFieldsAndTheIconChosenMeanwhile)
{
    ModalDialogScript script;
    ChooseBuiltInIcon150(script);
    CDlgTemplate dialog(templ);
    NameEdit(dialog).setText(QStringLiteral("Savings"));
    SelectRow(dialog, 2);
    Run(dialog, kMoveUp);
    ClickIconButton(dialog);
    // The chosen icon stays in the dialog until accept.
    EXPECT_EQ(templ.GetIconId(), 110) << "the icon waits for OK";

    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FromText(templ.GetName()), QStringLiteral("Savings"));
    EXPECT_EQ(Describe(*templ.GetFields()),
              (QStringList{"1:1:Bank:2", "2:3:PIN:3", "3:2:Account Number:0"}));
    EXPECT_EQ(templ.GetIconId(), 150);
}

TEST_P(TemplateEditorTest, OkNeedsAName)
{
    CDlgTemplate dialog(templ);
    dialog.show();
    // With "Bank Account" in the name, OK is enabled; clearing the name greys it.
    EXPECT_TRUE(OkEnabled(dialog));
    NameEdit(dialog).clear();
    EXPECT_FALSE(OkEnabled(dialog));

    prompts.answerMessage(PromptAnswer::Ok);
    // accept is called while OK is grey, so the check also runs inside accept. It shows an
    // information message, keeps the dialog open and leaves the name unwritten.
    dialog.accept();
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records().front().text, QStringLiteral("A name is required."));
    EXPECT_EQ(prompts.records().front().icon, PromptIcon::Information);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FromText(templ.GetName()), QStringLiteral("Bank Account"));
}

struct CopyCase
{
    // The edition to run under, whether CopyTemplate keeps the source name, and the name expected
    // on the target.
    Edition edition;
    bool sameName;
    QString name;
};

TEST(CopyTemplate, CopiesNameIconAndFieldsButNotTheIdentifier)
{
    // Both editions give the same names: "Copy of " goes before the source name unless sameName is
    // true.
    const CopyCase cases[] = {
        {Edition::Device, false, QStringLiteral("Copy of Bank Account")},
        {Edition::Desktop, false, QStringLiteral("Copy of Bank Account")},
        {Edition::Device, true, QStringLiteral("Bank Account")},
        {Edition::Desktop, true, QStringLiteral("Bank Account")},
    };
    for (const CopyCase& test : cases) {
        const ScopedEdition edition(test.edition);
        CTemplate source;
        source.SetTemplateId(ToText(kBankAccountId));
        source.SetName(u"Bank Account");
        source.SetIconId(150);
        source.SetIconPath(u"Piggy");
        AddField(source, 1, 2, u"Bank", CField::FieldTypeProperCase);
        AddField(source, 4, 1, u"PIN", CField::FieldTypePassword);
        CTemplate target;
        // The target's own field (id 9) must not survive; the copy replaces the fields rather than
        // adding to them.
        AddField(target, 9, 1, u"Old", CField::FieldTypeDefault);

        CopyTemplate(source, target, test.sameName);

        EXPECT_EQ(FromText(target.GetName()), test.name);
        EXPECT_EQ(target.GetIconId(), 150);
        EXPECT_EQ(FromText(target.GetIconPath()), QStringLiteral("Piggy"));
        // Fields keep their ids and orders: PIN (id 4, order 1) comes first and Bank (id 1, order
        // 2) second.
        EXPECT_EQ(Describe(*target.GetFields()), (QStringList{"1:4:PIN:3", "2:1:Bank:2"}));
        EXPECT_EQ(target.GetTemplateId(), nullptr) << "saving gives the copy its own";
    }
}

// Template tasks on a wallet made from the template wallet.
class TemplateTasksTest : public TemplateEditorTest
{
protected:
    // The stored template with its fields.
    bool LoadTemplate(const QString& templateId, CTemplate& stored)
    {
        // Load finds the template by the id set here. It returns 1 on success, which is turned
        // into a bool for ASSERT_TRUE.
        stored.SetTemplateId(ToText(templateId));
        return wallet.Layer().Load(&stored, 0) == 1;
    }

    // Saves a bank account card with values in the fields 1 and 7 (the bank and the PIN).
    void SaveBankCard(CCard& card)
    {
        card.SetName(u"Current Account");
        // The card is filed under a category named Money taken from the wallet.
        card.SetCategoryId(wallet.AddCategory(QStringLiteral("Money")));
        card.SetTemplateId(ToText(kBankAccountId));
        card.GetFields()->GetFieldById(1, 1)->SetValue(u"First Bank");
        card.GetFields()->GetFieldById(7, 1)->SetValue(u"1234");
        ASSERT_EQ(wallet.Layer().Save(&card), 1);
    }

    // The test wallet whose Layer() loads and saves templates and cards. It is declared after the
    // base members, so it is built once the edition and prompts are in place.
    ItemViewTestWallet wallet;
};

TEST_P(TemplateTasksTest, EditTemplateSavesTheTemplateAndDropsTheValuesOfDeletedFields)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    CCard card;
    SaveBankCard(card);

    ModalDialogScript script;
    // The handler runs while EditTemplate shows the dialog. It captures this to reach prompts,
    // which answers the Delete question.
    script.Then<CDlgTemplate>([this](CDlgTemplate& dialog) {
        const QTreeWidget& list = FieldList(dialog);
        // PIN is found by name rather than by row.
        const auto pin = list.findItems(QStringLiteral("PIN"), Qt::MatchExactly);
        ASSERT_EQ(pin.size(), 1);
        FieldList(dialog).setCurrentItem(pin.front());
        prompts.answerMessage(PromptAnswer::Yes);
        Run(dialog, kDeleteField);
        NameEdit(dialog).setText(QStringLiteral("Bank"));
        dialog.accept();
    });
    EXPECT_TRUE(EditTemplate(bank));

    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, stored));
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Bank"));
    // Nine fields remain, one fewer than the ten LoadTemplateFields reads further down, and id 7
    // is not among them.
    EXPECT_EQ(stored.GetFields()->GetCount(), 9);
    EXPECT_EQ(stored.GetFields()->GetFieldById(7, 0), nullptr);
    CCard reloaded;
    reloaded.SetId(card.GetId());
    ASSERT_EQ(wallet.Layer().Load(&reloaded, 0), 1);
    // The deleted field's value is gone from the card, while field 1 keeps "First Bank".
    EXPECT_EQ(reloaded.GetFields()->GetFieldById(7, 0), nullptr) << "its value went with it";
    ASSERT_NE(reloaded.GetFields()->GetFieldById(1, 0), nullptr);
    EXPECT_EQ(FromText(reloaded.GetFields()->GetFieldById(1, 0)->GetValue()),
              QStringLiteral("First Bank"));
}

TEST_P(TemplateTasksTest, EditTemplateOpensWithTheFocusInTheName)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    ModalDialogScript script;
    script.Then<CDlgTemplate>([](CDlgTemplate& dialog) {
        // The handler runs once the modal dialog is up, so it waits for activation before asking
        // where the focus is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), &NameEdit(dialog));
        // Keys go to whichever widget has the focus. The text ending in " Plus" shows that this
        // was the name edit.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Plus"));
        EXPECT_TRUE(NameEdit(dialog).text().endsWith(QStringLiteral(" Plus")));
        dialog.reject();
    });
    // A rejected edit makes EditTemplate return false.
    EXPECT_FALSE(EditTemplate(bank));
}

TEST_P(TemplateTasksTest, AFieldDeletedInAnEditNeverLendsItsValuesToANewField)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    // The highest id is chosen because a next id of "highest plus one" over the remaining fields
    // would give the same number again: with ids up to H, dropping H leaves max+1 equal to H.
    const CField* highest = nullptr;
    for (int index = 0; index < bank.GetFields()->GetCount(); ++index) {
        const CField* field = bank.GetFields()->GetFieldByIndex(index);
        if (highest == nullptr || field->GetId() > highest->GetId()) {
            highest = field;
        }
    }
    ASSERT_NE(highest, nullptr);
    const int deletedId = highest->GetId();
    const QString deletedName = FromText(highest->GetName());
    CCard card;
    card.SetName(u"Current Account");
    card.SetCategoryId(wallet.AddCategory(QStringLiteral("Money")));
    card.SetTemplateId(ToText(kBankAccountId));
    // The card gets a value in that field before the edit.
    card.GetFields()->GetFieldById(deletedId, 1)->SetValue(u"old secret");
    ASSERT_EQ(wallet.Layer().Save(&card), 1);

    // One edit: the highest field goes and a web address comes.
    ModalDialogScript script;
    // This handler presses New before accepting. The field dialog that opens runs the next queued
    // handler while this one is still inside Run.
    script.Then<CDlgTemplate>([&](CDlgTemplate& dialog) {
        const auto doomed = FieldList(dialog).findItems(deletedName, Qt::MatchExactly);
        ASSERT_EQ(doomed.size(), 1);
        FieldList(dialog).setCurrentItem(doomed.front());
        prompts.answerMessage(PromptAnswer::Yes);
        Run(dialog, kDeleteField);
        Run(dialog, kNewField);
        dialog.accept();
    });
    script.Then<CDlgField>([](CDlgField& field) {
        FindControl<QLineEdit>(&field, DlgFieldControl::NameEdit())
            ->setText(QStringLiteral("Web Site"));
        FindControl<QComboBox>(&field, DlgFieldControl::TypeCombo())
            ->setCurrentIndex(CField::FieldTypeWebAddress);
        field.accept();
    });
    EXPECT_TRUE(EditTemplate(bank));

    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, stored));
    const CField* added = nullptr;
    for (int index = 0; index < stored.GetFields()->GetCount(); ++index) {
        const CField* field = stored.GetFields()->GetFieldByIndex(index);
        if (FromText(field->GetName()) == QStringLiteral("Web Site")) {
            added = field;
        }
    }
    ASSERT_NE(added, nullptr);
    // The new field must not reuse the deleted id, and the card must hold a value for neither, so
    // "old secret" cannot reappear under Web Site.
    EXPECT_NE(added->GetId(), deletedId);
    CCard reloaded;
    reloaded.SetId(card.GetId());
    ASSERT_EQ(wallet.Layer().Load(&reloaded, 0), 1);
    EXPECT_EQ(reloaded.GetFields()->GetFieldById(added->GetId(), 0), nullptr);
    EXPECT_EQ(reloaded.GetFields()->GetFieldById(deletedId, 0), nullptr);
}

TEST_P(TemplateTasksTest, LoadTemplateFieldsLoadsAfreshAndReportsDamagedFieldRows)
{
    CTemplate bank;
    bank.SetTemplateId(ToText(kBankAccountId));
    ASSERT_TRUE(LoadTemplateFields(bank));
    // A second load must not add to the first: two loads give ten fields, not twenty.
    ASSERT_TRUE(LoadTemplateFields(bank));
    EXPECT_EQ(bank.GetFields()->GetCount(), 10) << "the fields of the first load went";

    CCard card;
    SaveBankCard(card);
    // The card's values point at fields the template no longer reads.
    wallet.ExecuteSql(
        QStringLiteral("DELETE FROM TemplateData WHERE Template_Id = '%1'").arg(kBankAccountId));

    // The damage is reported in one message, answered Ok by the script.
    prompts.answerMessage(PromptAnswer::Ok);
    // The load fails, leaves no fields and shows the wallet-damaged text.
    EXPECT_FALSE(LoadTemplateFields(bank));
    EXPECT_EQ(bank.GetFields()->GetCount(), 0);
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, LoadResString(kWalletDamagedText));
    CCard reloaded;
    reloaded.SetId(card.GetId());
    ASSERT_EQ(wallet.Layer().Load(&reloaded, 0), 1);
    // The card still holds its two values; the failed load read them without removing them.
    EXPECT_EQ(reloaded.GetFields()->GetCount(), 2);
}

TEST_P(TemplateTasksTest, EditTemplateSavesNothingAfterCancelAndReportsAFailedSave)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    ModalDialogScript script;
    // First run: the name is changed, then cancelled.
    script.Then<CDlgTemplate>([](CDlgTemplate& dialog) {
        NameEdit(dialog).setText(QStringLiteral("Changed"));
        dialog.reject();
    });
    // Second run: the wallet is disconnected before OK, so the save has to fail.
    script.Then<CDlgTemplate>([this](CDlgTemplate& dialog) {
        NameEdit(dialog).setText(QStringLiteral("Changed"));
        wallet.Layer().Disconnect();
        dialog.accept();
    });

    // Cancel returns false and stores nothing.
    EXPECT_FALSE(EditTemplate(bank));
    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, stored));
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Bank Account"));

    // A failed save also returns false and, unlike a refused copy, shows no message.
    EXPECT_FALSE(EditTemplate(bank));
    EXPECT_TRUE(prompts.records().empty()) << "a failed save shows nothing";
}

TEST_P(TemplateTasksTest, OkWithoutAChangeWritesNothing)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    // Written behind the editor's back: a save of the unchanged copy would put it back.
    wallet.ExecuteSql(QStringLiteral("UPDATE Template SET Name = 'Renamed elsewhere' "
                                     "WHERE Id = '%1'")
                          .arg(kBankAccountId));
    ModalDialogScript script;
    script.Then<CDlgTemplate>([](CDlgTemplate& dialog) { dialog.accept(); });

    // An accept without changes still counts as success.
    EXPECT_TRUE(EditTemplate(bank));
    EXPECT_TRUE(prompts.records().empty());
    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, stored));
    // The outside rename survives, so the unchanged copy was not written.
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Renamed elsewhere"));
}

TEST_P(TemplateTasksTest, ANewTemplateIsStoredUnderANewIdentifier)
{
    CTemplate created;
    ModalDialogScript script;
    script.Then<CDlgTemplate>([](CDlgTemplate& dialog) {
        EXPECT_FALSE(OkEnabled(dialog)) << "a new template has no name yet";
        NameEdit(dialog).setText(QStringLiteral("Locker"));
        dialog.accept();
    });
    // The empty template passed in is stored and receives its new identifier in place.
    ASSERT_TRUE(EditTemplate(created));
    ASSERT_NE(created.GetTemplateId(), nullptr);
    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(FromText(created.GetTemplateId()), stored));
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Locker"));
}

TEST_P(TemplateTasksTest, ACopyIsSavedUnderANewIdentifierNamedCopyOf)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    // Fields are loaded before copying so that the copy's field count can be compared with the
    // source's.
    ASSERT_TRUE(LoadTemplateFields(bank));
    const OwnedTemplate copy = SaveTemplateCopy(bank);
    ASSERT_NE(copy, nullptr);
    // The copy gets its own identifier, not the source's.
    EXPECT_NE(FromText(copy->GetTemplateId()), kBankAccountId);
    CTemplate stored;
    ASSERT_TRUE(LoadTemplate(FromText(copy->GetTemplateId()), stored));
    EXPECT_EQ(FromText(stored.GetName()), QStringLiteral("Copy of Bank Account"));
    EXPECT_EQ(stored.GetFields()->GetCount(), bank.GetFields()->GetCount());
    EXPECT_TRUE(prompts.records().empty());
}

// Both programs say why a copy was refused: the reason the wallet gives, else that it was
// not saved.
TEST_P(TemplateTasksTest, ACopyTheWalletRefusesAfterAPasswordChangeElsewhereSaysSo)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    ASSERT_TRUE(LoadTemplateFields(bank));
    // Changes the wallet's password outside this open wallet, so the next save is refused with a
    // reason.
    ChangePasswordElsewhere(wallet.Path());
    prompts.answerMessage(PromptAnswer::Ok);
    EXPECT_EQ(SaveTemplateCopy(bank), nullptr);
    ASSERT_EQ(prompts.records().size(), 1u);
    // The wallet's own reason is shown instead of the generic not-saved text.
    EXPECT_EQ(prompts.records()[0].text, ChangedElsewhereMessage());
}

TEST_P(TemplateTasksTest, ACopyTheWalletRefusesWithoutAReasonIsToldNotSaved)
{
    CTemplate bank;
    ASSERT_TRUE(LoadTemplate(kBankAccountId, bank));
    ASSERT_TRUE(LoadTemplateFields(bank));
    // Disconnecting gives a failure with no reason, so the generic text is shown with a warning
    // icon.
    wallet.Layer().Disconnect();
    prompts.answerMessage(PromptAnswer::Ok);
    EXPECT_EQ(SaveTemplateCopy(bank), nullptr);
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, QStringLiteral("The template could not be saved."));
    EXPECT_EQ(prompts.records()[0].icon, platform::PromptIcon::Warning);
}

TEST_P(TemplateTasksTest, ChooseTemplatePreselectsTheExactIdentifierAndReturnsTheChoice)
{
    struct Case
    {
        // The id placed in the buffer before the call.
        QString given;
        // The template name expected to be selected when the chooser opens.
        QString preselected;
        QString chosenName; // empty: cancel
        bool result;
        // The buffer's content after the call.
        QString after;
    };
    // The exact id preselects Web Login, and choosing another template returns that template's id.
    // The lower-case id matches nothing, so the first row, Bank Account, is preselected, and a
    // cancel leaves the buffer as given. An empty id also falls back to the first row.
    const Case cases[] = {
        {kWebLoginId, QStringLiteral("Web Login"), QStringLiteral("Web Login"), true, kWebLoginId},
        {kWebLoginId, QStringLiteral("Web Login"), QStringLiteral("Bank Account"), true,
         kBankAccountId},
        {kWebLoginId.toLower(), QStringLiteral("Bank Account"), QString(), false,
         kWebLoginId.toLower()},
        {QString(), QStringLiteral("Bank Account"), QStringLiteral("Contact"), true,
         QStringLiteral("{89AF31E4-89BF-4936-8F00-54D90395B30D}")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.given.toStdString() + " " + test.chosenName.toStdString());
        ModalDialogScript script;
        script.Then<CDlgTemplates>([&test](CDlgTemplates& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Template"));
            CTemplatesListCtrl& list = dialog.GetList();
            ASSERT_NE(list.GetSelectedTemplate(), nullptr);
            EXPECT_EQ(FromText(list.GetSelectedTemplate()->GetName()), test.preselected);
            // The current row must be the selected row, so keyboard moves start from the
            // preselection.
            EXPECT_EQ(list.currentRow(), list.row(list.selectedItems().front()));
            if (test.chosenName.isEmpty()) {
                dialog.reject();
                return;
            }
            list.setCurrentItem(list.findItems(test.chosenName, Qt::MatchExactly).front());
            dialog.accept();
        });
        QString templateId = test.given;
        // The id is read from the buffer, and the chosen one is written back only when the call
        // returns true.
        EXPECT_EQ(ChooseTemplate(&templateId), test.result);
        EXPECT_EQ(templateId, test.after);
    }
}

TEST_P(TemplateTasksTest, ChooseTemplateWithoutABufferChoosesNothing)
{
    ModalDialogScript script;
    script.Then<CDlgTemplates>([](CDlgTemplates& dialog) { dialog.accept(); });
    // With no buffer there is nowhere to put the choice, so the call returns false whatever the
    // dialog answers.
    EXPECT_FALSE(ChooseTemplate(nullptr));
}

TEST_P(TemplateTasksTest, ChooseTemplateShowsNoDialogWhenTheTemplatesCannotBeLoaded)
{
    // An empty script: no dialog is expected to open.
    const ModalDialogScript noDialogExpected;
    wallet.Layer().Disconnect();
    QString templateId = kWebLoginId;
    // The templates cannot be loaded from a disconnected wallet, so the call returns false and the
    // id is left as it was.
    EXPECT_FALSE(ChooseTemplate(&templateId));
    EXPECT_EQ(templateId, kWebLoginId);
}

TEST_P(TemplateTasksTest, SelectTemplateOffersOkOnlyWithASelection)
{
    CTemplateList templates;
    ASSERT_EQ(wallet.Layer().Load(&templates), 1);
    CDlgTemplates dialog(templates, nullptr);
    dialog.show();
    CTemplatesListCtrl& list = dialog.GetList();
    // Row 0 is current, so OK starts enabled.
    EXPECT_EQ(list.currentRow(), 0) << "the first row without a preselected template";
    EXPECT_TRUE(OkEnabled(dialog));

    list.clearSelection();
    EXPECT_FALSE(OkEnabled(dialog));
    // With no selection, accept leaves the dialog open.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "OK without a selection does nothing";

    QListWidgetItem* contact = list.findItems(QStringLiteral("Contact"), Qt::MatchExactly).front();
    list.setCurrentItem(contact);
    // A double-click picks the row as OK would, and GetResult gives that template.
    emit list.itemDoubleClicked(contact);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FromText(dialog.GetResult()->GetName()), QStringLiteral("Contact"));
}

TEST_P(TemplateTasksTest, ReturnAndEnterChooseTheSelectedTemplate)
{
    // Return and the keypad's Enter both act as OK.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        CTemplateList templates;
        ASSERT_EQ(wallet.Layer().Load(&templates), 1);
        CDlgTemplates dialog(templates, nullptr);
        dialog.show();
        CTemplatesListCtrl& list = dialog.GetList();
        list.setFocus();
        list.clearSelection();
        // With nothing selected, the key chooses nothing.
        QTest::keyClick(&list, key);
        EXPECT_TRUE(dialog.isVisible()) << "nothing chosen without a selection";

        QListWidgetItem* contact =
            list.findItems(QStringLiteral("Contact"), Qt::MatchExactly).front();
        list.setCurrentItem(contact);
        QTest::keyClick(&list, key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_NE(dialog.GetResult(), nullptr);
        EXPECT_EQ(FromText(dialog.GetResult()->GetName()), QStringLiteral("Contact"));
    }
}

TEST_P(TemplateTasksTest, TheTemplateListIsSortedByNameAndSelectsTheTemplateItInserts)
{
    CTemplateList templates;
    // Three templates are added out of name order.
    for (const char16_t* name : {u"zebra", u"Alpha", u"beta"}) {
        CTemplate* added = CTemplateList::NewTemplate();
        added->SetName(name);
        ASSERT_EQ(templates.AddTemplate(added), 1);
    }
    CTemplatesListCtrl list;
    list.SetTemplateList(&templates);
    list.InitList();
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        names << list.item(row)->text();
    }
    // Rows are sorted by name, and the first is selected when nothing is preselected.
    EXPECT_EQ(names, (QStringList{"Alpha", "beta", "zebra"}));
    EXPECT_EQ(FromText(list.GetSelectedTemplate()->GetName()), QStringLiteral("Alpha"));

    CTemplate* added = CTemplateList::NewTemplate();
    added->SetName(u"Gamma");
    ASSERT_EQ(templates.AddTemplate(added), 1);
    // Preselecting before the insert makes the inserted template the selected one.
    list.SetPreselected(added);
    // Gamma lands at row 2, between beta and zebra. By plain code points, "Gamma" would sort
    // before "beta" and land at row 1, so the order is not code-point order.
    EXPECT_EQ(list.InsertTemplate(added), 2);
    EXPECT_EQ(list.GetSelectedTemplate(), added);
    // TemplateOf maps a row back to its template.
    EXPECT_EQ(CTemplatesListCtrl::TemplateOf(list.item(2)), added);
}

// Shows the size of the icons the list draws in its current arrangement.
class IconSizeProbe : public CTemplatesListCtrl
{
public:
    // initViewItemOption fills the option the view draws its items with, so decorationSize is the
    // icon size actually drawn. The method is protected in Qt's item views, hence the subclass.
    QSize DrawnIconSize() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option.decorationSize;
    }
};

TEST(TemplatesListCtrl, OnlyTheDesktopIconArrangementDrawsLargeIcons)
{
    // Only the desktop icon arrangement draws 32 by 32; every other combination listed draws 16 by
    // 16.
    const std::tuple<Edition, ListViewStyle, QSize> cases[] = {
        {Edition::Desktop, ListViewStyle::Icon, QSize(32, 32)},
        {Edition::Desktop, ListViewStyle::SmallIcon, QSize(16, 16)},
        {Edition::Desktop, ListViewStyle::Report, QSize(16, 16)},
        {Edition::Device, ListViewStyle::Icon, QSize(16, 16)},
        {Edition::Device, ListViewStyle::Report, QSize(16, 16)},
    };
    for (const auto& [edition, style, size] : cases) {
        const ScopedEdition scopedEdition(edition);
        IconSizeProbe list;
        list.InitList();
        // The arrangement is set after InitList, as the list will have it when shown.
        SetListViewStyle(&list, style);
        EXPECT_EQ(list.DrawnIconSize(), size) << static_cast<int>(style);
    }
}

// Each TEST_P of both fixtures runs once with the device edition and once with the desktop
// edition.
INSTANTIATE_TEST_SUITE_P(BothEditions, TemplateEditorTest,
                         testing::Values(Edition::Device, Edition::Desktop));
INSTANTIATE_TEST_SUITE_P(BothEditions, TemplateTasksTest,
                         testing::Values(Edition::Device, Edition::Desktop));

} // namespace
