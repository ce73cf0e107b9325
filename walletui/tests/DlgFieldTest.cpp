/*
 * Runs the field dialog in both editions with scripted prompts and checks how it shows a field's
 * name and type. It also checks when OK is enabled, which names OK refuses with a message, and
 * that the name and type are written to the field only on an accepted OK. The combo's index
 * matches the field type value. A type outside the listed range shows no selection, yet it
 * survives an OK that leaves the combo alone. A last test checks that the device layout stretches
 * the name and type controls across the screen.
 */
#include "walletui/DlgField.h"

#include "brennic/Field.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DeviceLayout.h"
#include "walletui/Edition.h"
#include "walletui/WalletText.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::PromptAnswer;
using platform::PromptIcon;

namespace {

const QString kNameRequired = QStringLiteral("A name is required.");
const QString kReservedName = QStringLiteral(
    "A \"Name\" field is automatically added to all templates. Please use a different field "
    "name.");

// A field with no name gives a null string, so callers need not handle a null pointer.
QString Name(const CField& field)
{
    return field.GetName() != nullptr ? FromText(field.GetName()) : QString();
}

class DlgFieldTest : public testing::TestWithParam<Edition>
{
protected:
    QLineEdit& NameEdit(const CDlgField& dialog)
    {
        auto* edit = FindControl<QLineEdit>(&dialog, DlgFieldControl::NameEdit());
        EXPECT_NE(edit, nullptr);
        return *edit;
    }

    QComboBox& TypeCombo(const CDlgField& dialog)
    {
        auto* combo = FindControl<QComboBox>(&dialog, DlgFieldControl::TypeCombo());
        EXPECT_NE(combo, nullptr);
        return *combo;
    }

    static bool OkEnabled(const CDlgField& dialog)
    {
        if (IsDeviceEdition()) {
            const auto* bar = dialog.findChild<CCustomCommandBar*>();
            // With no command bar, OK counts as disabled instead of dereferencing null.
            return bar != nullptr && bar->CommandAction(IDOK)->isEnabled();
        }
        return FindControl<QPushButton>(&dialog, IDOK)->isEnabled();
    }

    // The edition is set first, so the dialogs built in each test take that edition's layout.
    ScopedEdition edition{GetParam()};
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
};

TEST_P(DlgFieldTest, ShowsTheFieldsNameAndTheEightTypesWithItsTypeSelected)
{
    CField field(4, 2, u"Web Site", CField::FieldTypeWebAddress);
    CDlgField dialog(field);

    EXPECT_EQ(NameEdit(dialog).text(), QStringLiteral("Web Site"));
    QComboBox& types = TypeCombo(dialog);
    QStringList names;
    for (int index = 0; index < types.count(); ++index) {
        names << types.itemText(index);
    }
    EXPECT_EQ(names, (QStringList{"<Default>", "UPPER CASE", "Proper Case", "Password/PIN",
                                  "Web Address", "Email Address", "Phone Number", "Currency"}));
    // The combo index equals the type value; Web Address is item 4.
    EXPECT_EQ(types.currentIndex(), 4);
    EXPECT_TRUE(OkEnabled(dialog));
    if (IsDeviceEdition()) {
        EXPECT_EQ(FindControl<QLabel>(&dialog, DlgFieldControl::DeviceNameLabel)->text(),
                  QStringLiteral("Name:"));
        EXPECT_EQ(FindControl<QLabel>(&dialog, DlgFieldControl::DeviceTypeLabel)->text(),
                  QStringLiteral("Type:"));
    } else {
        EXPECT_NE(FindControl<QPushButton>(&dialog, IDCANCEL), nullptr);
    }
}

TEST_P(DlgFieldTest, OkIsOfferedExactlyWhileTheNameIsNotEmpty)
{
    CField field(1, 1, u"", CField::FieldTypeDefault);
    CDlgField dialog(field);
    EXPECT_FALSE(OkEnabled(dialog));

    NameEdit(dialog).setText(QStringLiteral("P"));
    EXPECT_TRUE(OkEnabled(dialog));
    NameEdit(dialog).setText(QString());
    EXPECT_FALSE(OkEnabled(dialog));
    // Spaces count: the field dialog does not trim.
    NameEdit(dialog).setText(QStringLiteral(" "));
    EXPECT_TRUE(OkEnabled(dialog));
}

struct NameCase
{
    const char* typed;
    // Points at the expected message text; null means the name is accepted with no message.
    const QString* message; // null: accepted
};

TEST_P(DlgFieldTest, OkValidatesTheNameAndWritesNameAndTypeOnlyWhenAccepted)
{
    // The reserved name is matched in any case but only in full, so "Name1", "Name:" and "Name "
    // with a trailing space all pass. Nothing is trimmed, so "  PIN  " is stored with its spaces.
    const NameCase cases[] = {
        {"", &kNameRequired},     {"Name", &kReservedName}, {"name", &kReservedName},
        {"NAME", &kReservedName}, {"nAmE", &kReservedName}, {"Name1", nullptr},
        {"Name:", nullptr},       {"  PIN  ", nullptr},     {"Name ", nullptr},
    };
    for (const NameCase& test : cases) {
        SCOPED_TRACE(test.typed);
        const QString typed = QString::fromLatin1(test.typed);
        CField field(3, 1, u"Old", CField::FieldTypeDefault);
        CDlgField dialog(field);
        dialog.show();
        NameEdit(dialog).setText(typed);
        // The type is changed too, so a refused OK can be seen to leave both the name and the type
        // untouched.
        TypeCombo(dialog).setCurrentIndex(CField::FieldTypePhoneNumber);
        const std::size_t asked = prompts.records().size();
        if (test.message != nullptr) {
            // Queued before accept, so the message box that refuses the name is answered.
            prompts.answerMessage(PromptAnswer::Ok);
        }

        dialog.accept();

        const auto records = prompts.records();
        if (test.message != nullptr) {
            ASSERT_EQ(records.size(), asked + 1);
            EXPECT_EQ(records.back().text, *test.message);
            EXPECT_EQ(records.back().icon, PromptIcon::Information);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            EXPECT_EQ(Name(field), QStringLiteral("Old"));
            EXPECT_EQ(field.GetFieldType(), CField::FieldTypeDefault);
        } else {
            // An accepted name raises no message at all.
            EXPECT_EQ(records.size(), asked);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(Name(field), typed) << "stored as typed";
            EXPECT_EQ(field.GetFieldType(), CField::FieldTypePhoneNumber);
        }
    }
}

TEST_P(DlgFieldTest, CancelLeavesTheFieldUntouched)
{
    CField field(3, 1, u"PIN", CField::FieldTypePassword);
    CDlgField dialog(field);
    NameEdit(dialog).setText(QStringLiteral("Code"));
    TypeCombo(dialog).setCurrentIndex(0);
    dialog.reject();
    EXPECT_EQ(Name(field), QStringLiteral("PIN"));
    EXPECT_EQ(field.GetFieldType(), CField::FieldTypePassword);
}

TEST_P(DlgFieldTest, OkKeepsTheStoredTypeUnlessTheUserPicksAnother)
{
    // 0 and 7 are the first and last listed types; 8, 99 and -1 lie outside the list.
    for (const int stored : {0, 7, 8, 99, -1}) {
        SCOPED_TRACE(stored);
        const auto storedType = static_cast<CField::FieldType>(stored);
        {
            CField field(3, 1, u"PIN", storedType);
            CDlgField dialog(field);
            const bool known = stored >= 0 && stored <= CField::FieldTypeCurrency;
            // An unknown stored type shows no current item, which is index -1.
            EXPECT_EQ(TypeCombo(dialog).currentIndex(), known ? stored : -1);
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // With the combo untouched, OK writes back the stored value even when it is not a
            // listed type.
            EXPECT_EQ(field.GetFieldType(), stored) << "untouched combo";
        }
        // Any pick replaces the stored type with the picked index.
        for (const int picked : {0, 3, 7}) {
            SCOPED_TRACE(picked);
            CField field(3, 1, u"PIN", storedType);
            CDlgField dialog(field);
            TypeCombo(dialog).setCurrentIndex(picked);
            dialog.accept();
            EXPECT_EQ(field.GetFieldType(), picked);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, DlgFieldTest,
                         testing::Values(Edition::Device, Edition::Desktop));

TEST(DlgFieldDeviceLayout, NameAndTypeSpanTheScreenWidthLessTheMargins)
{
    const ScopedEdition edition(Edition::Device);
    CField field(1, 1, u"PIN", CField::FieldTypePassword);
    CDlgField dialog(field);
    dialog.resize(240, 320);
    dialog.show();
    const int gap = DeviceLayoutGap();
    for (const int id : {DlgFieldControl::DeviceNameEdit, DlgFieldControl::DeviceTypeCombo}) {
        const QWidget* control = FindControl(&dialog, id);
        // Each control starts one gap from the left and ends one gap from the right of the
        // 240-pixel dialog.
        EXPECT_EQ(control->x(), gap) << id;
        EXPECT_EQ(control->width(), 240 - 2 * gap) << id;
    }
    // The name edit must sit above the type combo.
    EXPECT_LT(FindControl(&dialog, DlgFieldControl::DeviceNameEdit)->y(),
              FindControl(&dialog, DlgFieldControl::DeviceTypeCombo)->y());
}

} // namespace
