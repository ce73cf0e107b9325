/*
 * Tests for the card properties dialog and its notes and colour sub-dialogs, run against a wallet
 * that holds one saved card. Each test builds a dialog on the fixture's card, finds controls by id
 * and acts on them, then checks the card or the dialog. Nested modal dialogs are driven by
 * handlers queued on a ModalDialogScript before the button that opens them is clicked, and they
 * run in the order queued. Colour and message prompts get their answers from m_prompts, also
 * queued in advance. Comparing Describe snapshots before and after makes any unexpected change to
 * a card fail.
 */
#include "DlgCard.h"

#include "DlgColor.h"
#include "DlgNotes.h"
#include "ResizableDialog.h"
#include "brennic/DataLayer.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/AppSettings.h"
#include "walletui/CardInspector.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/Edition.h"
#include "walletui/IconPickers.h"
#include "walletui/NotesEdit.h"
#include "walletui/WalletText.h"
#include "walletui/testing/ItemViewTestWallet.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::PromptAnswer;
using platform::PromptKind;
using platform::ScriptedUiPrompts;

// The built-in "Web Login" template: Web Site, User Name, Password, ... (identifiers 1 to 6).
constexpr char16_t kWebLogin[] = u"{85ACA293-897E-4532-B6F7-4412FCA507A8}";
// Inspector row indexes as these tests use them: row 0 holds the card name, and for the fields
// used here row n shows field n of the template.
enum WebLoginRow
{
    NameRow = 0,
    WebSiteRow = 1,
    UserNameRow = 2,
    PasswordRow = 3,
};
// Field identifiers for GetFieldById; they match the row numbers above, so UserNameRow and
// kUserNameField point at the same value.
constexpr int kUserNameField = 2;
constexpr int kPasswordField = 3;

// The text, or "<null>" for none.
QString TextOrNull(const char16_t* text)
{
    // A null value becomes a visible marker, so a missing value shows differently in a snapshot
    // from one that is present.
    return text == nullptr ? QStringLiteral("<null>") : FromText(text);
}

// Everything a card holds, so that any change to it shows.
QStringList Describe(const CCard& card)
{
    // The list order is fixed, so two snapshots compare equal only when every listed property,
    // including the dirty flag, matches.
    QStringList facts{
        QStringLiteral("name=") + TextOrNull(card.GetName()),
        QStringLiteral("icon=%1 %2").arg(card.GetIconId()).arg(TextOrNull(card.GetIconPath())),
        QStringLiteral("notes=") + TextOrNull(card.GetNotes()),
        QStringLiteral("colors=%1 %2")
            .arg(TextOrNull(card.GetTextColor()), TextOrNull(card.GetBackColor())),
        QStringLiteral("favorite=%1").arg(card.IsFavorite()),
        QStringLiteral("dirty=%1").arg(card.IsDirty()),
    };
    // Adds one entry per field, in the card's field order, giving its id and value, so a changed,
    // added or dropped field changes the list.
    for (int index = 0; index < card.GetFields()->GetCount(); ++index) {
        const CField* field = card.GetFields()->GetFieldByIndex(index);
        facts
            << QStringLiteral("field %1=%2").arg(field->GetId()).arg(TextOrNull(field->GetValue()));
    }
    return facts;
}

// Returns an empty QString when the card has no field with that id, which differs from "<null>"
// for a field that exists without a value.
QString ValueOf(const CCard& card, int fieldId)
{
    const CField* field = const_cast<CCard&>(card).GetFields()->GetFieldById(fieldId, 0);
    return field != nullptr ? TextOrNull(field->GetValue()) : QString();
}

// Finds the push button with the given control id, and the failure message names that id.
QPushButton& Button(const QWidget& dialog, int id)
{
    auto* button = FindControl<QPushButton>(&dialog, id);
    EXPECT_NE(button, nullptr) << id;
    return *button;
}

// A desktop program with a wallet of one card, "My bank", in "Money > Banks": a Web Login
// card with a web site and a user name but no password, notes, built-in icon 105, black on
// white, not a favourite. The card is loaded in full, as the card commands hand it over.
class CardDialogTest : public DesktopProgramTest
{
protected:
    // Builds Money and then Banks beneath it, so the card's location reads "Money > Banks". It
    // saves a card there and loads a fresh copy by the id the save assigned. The loaded copy is
    // then marked clean, so a test can see whether the dialog sets the dirty flag.
    CardDialogTest()
    {
        const int money = m_wallet.AddCategory(QStringLiteral("Money"));
        m_banksId = m_wallet.AddCategory(QStringLiteral("Banks"), money);
        CCard card;
        card.SetTemplateId(kWebLogin);
        card.SetCategoryId(m_banksId);
        card.SetName(u"My bank");
        card.SetIconId(105);
        card.SetNotes(u"Branch on the corner");
        card.SetTextColor(u"#000000");
        card.SetBackColor(u"#FFFFFF");
        // Field 1 is the web site, leaving the password field without a value.
        card.GetFields()->GetFieldById(1, 1)->SetValue(u"http://www.bank.example");
        card.GetFields()->GetFieldById(kUserNameField, 1)->SetValue(u"jane");
        EXPECT_EQ(m_wallet.Layer().Save(&card), 1);
        m_card.SetId(card.GetId());
        EXPECT_EQ(m_wallet.Layer().Load(&m_card, 0), 1);
        m_card.SetDirty(0);
    }

    // Every queued prompt answer must be used up; a leftover means a prompt the test expected
    // never appeared.
    ~CardDialogTest() override { EXPECT_EQ(m_prompts.unusedAnswers(), 0u); }

    // The dialog works on m_card itself, which tests read back after OK. Showing it gives real
    // focus and geometry.
    std::unique_ptr<CDlgCard> ShownDialog()
    {
        auto dialog = std::make_unique<CDlgCard>(m_card);
        dialog->show();
        return dialog;
    }

    int m_banksId = 0;
    CCard m_card;
};

// The favourite flag is set before the dialog opens, to check it reaches the check box. The flag
// is then marked clean again so the card starts unchanged.
TEST_F(CardDialogTest, ShowsTheCardForEditingWithItsLocationAndFavoriteFlag)
{
    m_card.SetFavorite(1);
    m_card.SetDirty(0);
    const auto dialog = ShownDialog();

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Card Properties"));
    CCardInspector& inspector = dialog->Inspector();
    EXPECT_EQ(inspector.objectName(), ControlName(DlgCardControl::Inspector));
    EXPECT_TRUE(inspector.IsEditMode());
    // Requires at least four rows, so every index up to PasswordRow is valid before any edit is
    // read.
    ASSERT_GE(inspector.GetRowCount(), 4);
    EXPECT_EQ(inspector.GetEdit(NameRow)->text(), QStringLiteral("My bank"));
    EXPECT_EQ(inspector.GetEdit(UserNameRow)->text(), QStringLiteral("jane"));
    EXPECT_EQ(FindControl<QLabel>(dialog.get(), DlgCardControl::Location)->text(),
              QStringLiteral("Money > Banks"));
    EXPECT_TRUE(FindControl<QLabel>(dialog.get(), DlgCardControl::LocationLabel)->font().bold());
    EXPECT_TRUE(FindControl<QCheckBox>(dialog.get(), DlgCardControl::Favorite)->isChecked());
    EXPECT_FALSE(FindControl<QLabel>(dialog.get(), DlgCardControl::Icon)->pixmap().isNull());
    // The first edit takes focus when the dialog opens.
    EXPECT_EQ(dialog->focusWidget(), inspector.GetFirstEdit());
}

// Category 9999 is not in the wallet, so the location falls back to "N/A" instead of a path.
TEST_F(CardDialogTest, ACardWhoseCategoryIsMissingIsLocatedNowhere)
{
    m_card.SetCategoryId(9999);
    const auto dialog = ShownDialog();
    EXPECT_EQ(FindControl<QLabel>(dialog.get(), DlgCardControl::Location)->text(),
              QStringLiteral("N/A"));
}

// Every kind of change the dialog makes, each on its own, and what the card shows after OK.
struct CardEdit
{
    // Names the case in SCOPED_TRACE, so a failure shows which edit it came from.
    const char* name;
    // Gets the open script so it can queue a sub-dialog handler before clicking the button that
    // opens that modal dialog.
    std::function<void(CDlgCard&, ModalDialogScript&)> act;
    std::function<void(const CCard&)> check;
};

// Queues a notes-dialog handler that types the text and presses OK. It must be queued before the
// notes button is clicked.
void ChooseNotes(ModalDialogScript& script, const QString& notes)
{
    script.Then<CDlgNotes>([notes](CDlgNotes& dialog) {
        dialog.Edit().setPlainText(notes);
        Button(dialog, IDOK).click();
    });
}

// Selects the built-in icon whose list item text equals the given number exactly. It requires
// exactly one match, then accepts the sheet.
void ChooseBuiltInIcon(ModalDialogScript& script, const QString& number)
{
    script.Then<CIconPickerSheet>([number](CIconPickerSheet& sheet) {
        QListWidget* list = sheet.BuiltInPage().GetList();
        const QList<QListWidgetItem*> found = list->findItems(number, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.constFirst());
        sheet.accept();
    });
}

// Each entry changes a single property. Name and value are typed straight into inspector rows,
// while notes and icon go through their sub-dialogs.
const CardEdit kCardEdits[] = {
    {"name",
     [](CDlgCard& dialog, ModalDialogScript&) {
         dialog.Inspector().GetEdit(NameRow)->setText(QStringLiteral("Savings"));
     },
     [](const CCard& card) { EXPECT_EQ(TextOrNull(card.GetName()), QStringLiteral("Savings")); }},
    {"value",
     [](CDlgCard& dialog, ModalDialogScript&) {
         dialog.Inspector().GetEdit(PasswordRow)->setText(QStringLiteral("pa55"));
     },
     [](const CCard& card) { EXPECT_EQ(ValueOf(card, kPasswordField), QStringLiteral("pa55")); }},
    {"notes",
     [](CDlgCard& dialog, ModalDialogScript& script) {
         ChooseNotes(script, QStringLiteral("Closed on Sundays"));
         Button(dialog, DlgCardControl::NotesButton).click();
     },
     [](const CCard& card) {
         EXPECT_EQ(TextOrNull(card.GetNotes()), QStringLiteral("Closed on Sundays"));
     }},
    {"icon",
     [](CDlgCard& dialog, ModalDialogScript& script) {
         ChooseBuiltInIcon(script, QStringLiteral("110"));
         Button(dialog, DlgCardControl::IconButton).click();
     },
     [](const CCard& card) { EXPECT_EQ(card.GetIconId(), 110); }},
    {"favorite",
     [](CDlgCard& dialog, ModalDialogScript&) {
         FindControl<QCheckBox>(&dialog, DlgCardControl::Favorite)->setChecked(true);
     },
     [](const CCard& card) { EXPECT_EQ(card.IsFavorite(), 1); }},
};

// Each edit starts from a freshly loaded, clean copy of the card, so earlier cases can't leak
// changes into later ones.
TEST_F(CardDialogTest, OkGivesTheCardEachChangeAndMarksItDirty)
{
    for (const CardEdit& edit : kCardEdits) {
        SCOPED_TRACE(edit.name);
        CCard card;
        card.SetId(m_card.GetId());
        ASSERT_EQ(m_wallet.Layer().Load(&card, 0), 1);
        card.SetDirty(0);
        CDlgCard dialog(card);
        dialog.show();
        {
            // The script lives only while the edit acts, so its queued handlers belong to this
            // case alone.
            ModalDialogScript script;
            edit.act(dialog, script);
        }
        Button(dialog, IDOK).click();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The card was marked clean before the dialog opened, so this shows OK marked it dirty.
        EXPECT_EQ(card.IsDirty(), 1);
        edit.check(card);
    }
}

TEST_F(CardDialogTest, OkGivesTheCardBothChosenColorsAsColorText)
{
    // Answers are used in order: the first goes to the text-colour button and the second to the
    // back-colour button.
    m_prompts.answerColor(QColor(0x12, 0xAB, 0xEF));
    m_prompts.answerColor(QColor(0, 0, 128));
    const auto dialog = ShownDialog();
    {
        ModalDialogScript script;
        script.Then<CDlgColor>([](CDlgColor& colors) {
            // The card's "#000000" and "#FFFFFF" are offered to the colour dialog as black and
            // white.
            EXPECT_EQ(colors.GetTextColor(), QColor(Qt::black));
            EXPECT_EQ(colors.GetBackColor(), QColor(Qt::white));
            colors.TextColorButton().click();
            colors.BackColorButton().click();
            Button(colors, IDOK).click();
        });
        Button(*dialog, DlgCardControl::ColorButton).click();
    }
    Button(*dialog, IDOK).click();

    // Chosen colours are stored as "#RRGGBB" text with upper-case hex. For example, (0x12, 0xAB,
    // 0xEF) becomes "#12ABEF" and (0, 0, 128) becomes "#000080".
    EXPECT_EQ(TextOrNull(m_card.GetTextColor()), QStringLiteral("#12ABEF"));
    EXPECT_EQ(TextOrNull(m_card.GetBackColor()), QStringLiteral("#000080"));
    EXPECT_EQ(m_card.IsDirty(), 1);
}

TEST_F(CardDialogTest, ACardWithoutColorsOffersTheSystemColors)
{
    // A null text colour and an empty back colour both count as no colour, so the dialog offers
    // the palette's Text and Base colours.
    m_card.SetTextColor(nullptr);
    m_card.SetBackColor(u"");
    const auto dialog = ShownDialog();
    ModalDialogScript script;
    script.Then<CDlgColor>([](CDlgColor& colors) {
        EXPECT_EQ(colors.GetTextColor(), QApplication::palette().color(QPalette::Text));
        EXPECT_EQ(colors.GetBackColor(), QApplication::palette().color(QPalette::Base));
        // Cancelled, so no colour is written back.
        Button(colors, IDCANCEL).click();
    });
    Button(*dialog, DlgCardControl::ColorButton).click();
}

TEST_F(CardDialogTest, OkWithoutChangesLeavesTheCardAsItWasAndClean)
{
    const QStringList before = Describe(m_card);
    const auto dialog = ShownDialog();
    Button(*dialog, IDOK).click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The snapshot includes the dirty flag, so this also shows that OK with no changes leaves the
    // card clean.
    EXPECT_EQ(Describe(m_card), before);
}

// Applies every edit plus a red back colour in one dialog. The notes and icon handlers are used as
// their buttons are clicked, and the colour handler comes last.
TEST_F(CardDialogTest, CancelAfterEveryKindOfChangeLeavesTheCardExactlyAsItWas)
{
    const QStringList before = Describe(m_card);
    m_prompts.answerColor(QColor(Qt::red));
    const auto dialog = ShownDialog();
    {
        ModalDialogScript script;
        for (const CardEdit& edit : kCardEdits) {
            edit.act(*dialog, script);
        }
        script.Then<CDlgColor>([](CDlgColor& colors) {
            colors.BackColorButton().click();
            Button(colors, IDOK).click();
        });
        Button(*dialog, DlgCardControl::ColorButton).click();
    }
    // The dialog's own edited card already holds the red colour, yet after Cancel the caller's
    // card matches its first snapshot.
    EXPECT_EQ(TextOrNull(dialog->EditedCard().GetBackColor()), QStringLiteral("#FF0000"));
    Button(*dialog, IDCANCEL).click();

    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Describe(m_card), before);
}

TEST_F(CardDialogTest, CancelledSubDialogsChangeNothing)
{
    const auto dialog = ShownDialog();
    // The snapshot is of the dialog's edited copy, taken after opening, so it shows whether a
    // cancelled sub-dialog wrote into that copy.
    const QStringList before = Describe(dialog->EditedCard());
    {
        ModalDialogScript script;
        // Handlers are queued in the same order as the button clicks below: the notes dialog is
        // edited and then cancelled, the icon sheet is cancelled, and the colour dialog is
        // cancelled.
        script.Then<CDlgNotes>([](CDlgNotes& notes) {
            notes.Edit().setPlainText(QStringLiteral("dropped"));
            Button(notes, IDCANCEL).click();
        });
        script.ThenCancel<CIconPickerSheet>();
        script.Then<CDlgColor>([](CDlgColor& colors) { Button(colors, IDCANCEL).click(); });
        Button(*dialog, DlgCardControl::NotesButton).click();
        Button(*dialog, DlgCardControl::IconButton).click();
        Button(*dialog, DlgCardControl::ColorButton).click();
    }
    EXPECT_EQ(Describe(dialog->EditedCard()), before);
}

TEST_F(CardDialogTest, AnEmptyNameIsRefusedAndKeepsTheDialogOpen)
{
    // Answers the single message box that a refused OK raises.
    m_prompts.answerMessage(PromptAnswer::Ok);
    const QStringList before = Describe(m_card);
    const auto dialog = ShownDialog();
    dialog->Inspector().GetEdit(NameRow)->clear();
    // Another field is changed as well, so the last check shows that a refused OK writes no values
    // into the card.
    dialog->Inspector().GetEdit(UserNameRow)->setText(QStringLiteral("john"));
    Button(*dialog, IDOK).click();

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    const std::vector<platform::PromptRecord> prompts = m_prompts.records();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, QStringLiteral("A name is required."));
    EXPECT_EQ(Describe(m_card), before);
}

TEST_F(CardDialogTest, ResizingGrowsTheInspectorAndKeepsTheButtonsAtTheRightAndBottom)
{
    const auto dialog = ShownDialog();
    QWidget* location = FindControl(dialog.get(), DlgCardControl::Location);
    // Distance from the dialog's bottom edge to a control's bottom, used to check that the control
    // stays anchored to the bottom.
    const auto distanceFromBottom = [&dialog](const QWidget* control) {
        return dialog->height() - control->geometry().bottom();
    };
    const QRect inspectorBefore = dialog->Inspector().geometry();
    const int okFromBottom = distanceFromBottom(&Button(*dialog, IDOK));
    const int locationFromBottom = distanceFromBottom(location);
    const int locationWidth = location->width();
    // Grows the dialog by 200 by 150. processEvents lets the layout apply the new size before
    // geometry is read.
    dialog->resize(dialog->size() + QSize(200, 150));
    QApplication::processEvents();

    const QRect inspector = dialog->Inspector().geometry();
    EXPECT_EQ(inspector.topLeft(), inspectorBefore.topLeft());
    // The inspector keeps its top-left corner and takes the whole growth in both directions.
    EXPECT_EQ(inspector.size(), inspectorBefore.size() + QSize(200, 150));
    const int rightMargin =
        dialog->width() - Button(*dialog, DlgCardControl::NotesButton).geometry().right();
    // All five buttons keep the same right margin as the notes button.
    for (const int id : {DlgCardControl::IconButton, DlgCardControl::ColorButton, IDOK, IDCANCEL}) {
        EXPECT_EQ(dialog->width() - Button(*dialog, id).geometry().right(), rightMargin) << id;
    }
    EXPECT_EQ(distanceFromBottom(&Button(*dialog, IDOK)), okFromBottom);
    EXPECT_EQ(distanceFromBottom(location), locationFromBottom);
    // The location label keeps its distance from the bottom and grows in width only.
    EXPECT_EQ(location->width(), locationWidth + 200);
}

TEST_F(CardDialogTest, NotesDialogGivesTheEditedTextOnlyOnOk)
{
    CDlgNotes dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notes"));
    EXPECT_EQ(dialog.Edit().objectName(), ControlName(DlgNotesControl::Notes));
    dialog.SetNotes(QStringLiteral("first"));
    EXPECT_EQ(dialog.Edit().toPlainText(), QStringLiteral("first"));
    dialog.Edit().setPlainText(QStringLiteral("second\nline"));
    // After reject, GetNotes still returns the last text set, not the edited one.
    dialog.reject();
    EXPECT_EQ(dialog.GetNotes(), QStringLiteral("first"));
    dialog.accept();
    EXPECT_EQ(dialog.GetNotes(), QStringLiteral("second\nline"));
}

TEST_F(CardDialogTest, UnchangedNotesKeepTheirOwnLineEnds)
{
    // Accepting without editing returns the notes exactly, so "\r\n" stays as it was.
    const QString notes = QStringLiteral("one\r\ntwo");
    CDlgNotes dialog;
    dialog.SetNotes(notes);
    dialog.accept();
    EXPECT_EQ(dialog.GetNotes(), notes);
}

TEST_F(CardDialogTest, ColorDialogOffersTheGivenColorsAndTakesTheChosenOnesOnlyOnOk)
{
    CDlgColor dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Card Colors"));
    // Before any colour is set, the dialog offers the palette's Text and Base colours.
    EXPECT_EQ(dialog.GetTextColor(), QApplication::palette().color(QPalette::Text));
    EXPECT_EQ(dialog.GetBackColor(), QApplication::palette().color(QPalette::Base));
    dialog.SetTextColor(Qt::darkGreen);
    dialog.SetBackColor(Qt::yellow);
    EXPECT_EQ(
        FindControl<CColorPickerButton>(&dialog, DlgColorControl::TextColor)->GetSelectedColor(),
        QColor(Qt::darkGreen));
    EXPECT_EQ(
        FindControl<CColorPickerButton>(&dialog, DlgColorControl::BackColor)->GetSelectedColor(),
        QColor(Qt::yellow));

    m_prompts.answerColor(QColor(Qt::blue));
    // Clicking the text button raises a colour prompt that starts from the current text colour.
    // The queued blue answer becomes the chosen colour.
    dialog.TextColorButton().click();
    const std::vector<platform::PromptRecord> prompts = m_prompts.records();
    // back() is the prompt just raised by the click.
    ASSERT_EQ(prompts.back().kind, PromptKind::Color);
    EXPECT_EQ(prompts.back().initialColor, QColor(Qt::darkGreen));
    // Reject keeps dark green; only accept takes blue, and the back colour stays yellow.
    dialog.reject();
    EXPECT_EQ(dialog.GetTextColor(), QColor(Qt::darkGreen));
    dialog.accept();
    EXPECT_EQ(dialog.GetTextColor(), QColor(Qt::blue));
    EXPECT_EQ(dialog.GetBackColor(), QColor(Qt::yellow));
}

// Both colour buttons show an outlined swatch without being hovered, even when the colour is
// the dialog's own.
TEST_F(CardDialogTest, ColorButtonsStayVisibleInTheDialogsOwnColor)
{
    CDlgColor dialog;
    const QColor dialogColor = dialog.palette().color(QPalette::Window);
    // Both colours equal the window colour, so a plain swatch would blend into the dialog.
    dialog.SetTextColor(dialogColor);
    dialog.SetBackColor(dialogColor);
    dialog.show();
    for (const int id : {DlgColorControl::TextColor, DlgColorControl::BackColor}) {
        SCOPED_TRACE(id);
        auto* button = FindControl<CColorPickerButton>(&dialog, id);
        ASSERT_NE(button, nullptr);
        const QImage image = button->grab().toImage();
        int contrasting = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts as contrasting when its grey level differs from the dialog
                // colour's by more than 64 on the 0 to 255 scale.
                if (std::abs(qGray(image.pixel(x, y)) - qGray(dialogColor.rgb())) > 64) {
                    ++contrasting;
                }
            }
        }
        // Requires at least as many contrasting pixels as the image is wide, about one row's
        // worth.
        EXPECT_GE(contrasting, image.width());
    }
}

TEST_F(CardDialogTest, CardAndNotesDialogsReopenWithTheirLastSize)
{
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {QStringLiteral("Card"), [this] { return std::make_unique<CDlgCard>(m_card); }},
        {QStringLiteral("Notes"), [] { return std::make_unique<CDlgNotes>(); }},
    };
    // Runs the same check for the card and the notes dialogs. Each entry's name is the value name
    // under which its size is stored.
    for (const auto& [entry, make] : dialogs) {
        SCOPED_TRACE(entry.toStdString());
        QSize closedSize;
        {
            const std::unique_ptr<QDialog> first = make();
            first->show();
            // The size is changed by 123 by 45 and recorded, then the dialog is closed with
            // reject, so storing the size does not depend on OK.
            first->resize(first->size() + QSize(123, 45));
            closedSize = first->size();
            first->reject();
        }
        platform::RegKey key;
        ASSERT_EQ(key.open(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                           CResizableDialog::kPlacementKey),
                  platform::RegResult::Ok);
        QByteArray stored;
        // The closed dialog left a binary value under the placement key in the temporary
        // current-user registry, named after its entry.
        EXPECT_EQ(key.queryBinary(entry, stored), platform::RegResult::Ok);

        const std::unique_ptr<QDialog> second = make();
        second->show();
        // A new instance of the same dialog opens at the size the first one closed with.
        EXPECT_EQ(second->size(), closedSize);
    }
}

} // namespace
