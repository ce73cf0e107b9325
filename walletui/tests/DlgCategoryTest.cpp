/*
 * Runs the category dialog in both editions against a test wallet and scripted prompts, and checks
 * what it offers and what it writes back. The combo lists a placeholder and then the wallet's
 * templates. OK validates and stores the name, template and icon, while Cancel keeps the category
 * as it was. Icon pickers opened from the dialog are modal, so a ModalDialogScript queued before
 * the click drives each one. Message boxes are answered by queuing an answer on the scripted
 * prompts before the call that raises them.
 */
#include "walletui/DlgCategory.h"

#include "DeviceTestScreen.h"
#include "IconTestSupport.h"
#include "brennic/Objects.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/CustomImageList.h"
#include "walletui/IconPickers.h"
#include "walletui/WalletText.h"
#include "walletui/testing/ItemViewTestWallet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::PromptAnswer;
using platform::PromptIcon;

namespace {

// The leading spaces are part of the item text and must match exactly.
const QString kPlaceholder = QStringLiteral("   -- Please Select --");
const QString kWebLoginId = QStringLiteral("{85ACA293-897E-4532-B6F7-4412FCA507A8}");
const QString kBankAccountId = QStringLiteral("{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}");

class DlgCategoryTest : public testing::TestWithParam<Edition>
{
protected:
    // The icon library is loaded once for the whole suite.
    static void SetUpTestSuite() { icontest::LoadIconLibrary(); }

    void SetUp() override
    {
        // A known name and icon with the dirty flag cleared let each test tell whether the dialog
        // changed the category.
        category.SetName(u"Home");
        category.SetIconId(101);
        category.SetDirty(0);
    }

    static QLineEdit& NameEdit(const CDlgCategory& dialog)
    {
        return *FindControl<QLineEdit>(&dialog, DlgCategoryControl::NameEdit());
    }

    static QComboBox& TemplateCombo(const CDlgCategory& dialog)
    {
        return *FindControl<QComboBox>(&dialog, DlgCategoryControl::TemplateCombo);
    }

    static QLabel& Picture(const CDlgCategory& dialog)
    {
        return *FindControl<QLabel>(&dialog, ObjectIconControl::Picture());
    }

    static void ClickIconButton(const CDlgCategory& dialog)
    {
        FindControl<QPushButton>(&dialog, DlgCategoryControl::IconButton())->click();
    }

    static bool OkEnabled(const CDlgCategory& dialog)
    {
        if (IsDeviceEdition()) {
            // On the device the OK command lives in the command bar as an action; on the desktop
            // it is a push button with id IDOK.
            return dialog.findChild<CCustomCommandBar*>()->CommandAction(IDOK)->isEnabled();
        }
        return FindControl<QPushButton>(&dialog, IDOK)->isEnabled();
    }

    static QStringList Items(const QComboBox& combo)
    {
        QStringList items;
        for (int index = 0; index < combo.count(); ++index) {
            items << combo.itemText(index);
        }
        return items;
    }

    // Picks the built-in icon with that number in the next icon picker and confirms it.
    static void ChooseBuiltInIcon(ModalDialogScript& script, int number)
    {
        // Queues a handler for the next icon picker the script sees. The handler switches to the
        // built-in page and selects the item whose text is exactly the number.
        script.Then<CIconPickerSheet>([number](CIconPickerSheet& sheet) {
            sheet.Tabs().setCurrentWidget(&sheet.BuiltInPage());
            QListWidget& list = *sheet.BuiltInPage().GetList();
            const auto found = list.findItems(QStringLiteral("%1").arg(number), Qt::MatchExactly);
            if (!found.isEmpty()) {
                list.setCurrentItem(found.front());
                sheet.accept();
            }
            // A sheet still open means the icon was not found or was not accepted. Rejecting it
            // ends the modal loop, so the test fails instead of hanging.
            if (sheet.isVisible()) {
                ADD_FAILURE() << "icon " << number << " could not be chosen";
                sheet.reject();
            }
        });
    }

    static QImage BuiltInImage(int number)
    {
        // A fresh single-size list builds the expected image to compare with the dialog's picture.
        CCustomImageList images;
        images.CreateList(true, 1);
        return images.GetImage(images.AddBuiltInIcon(number)).toImage();
    }

    ItemViewTestWallet wallet;
    // Over the wallet's own services: the icons come from the test's folder.
    icontest::IconSettings settings{GetParam()};
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    CCategory category;
};

TEST_P(DlgCategoryTest, OffersThePlaceholderFirstThenTheTemplatesByName)
{
    CDlgCategory dialog(category);

    CTemplateList templates;
    ASSERT_EQ(wallet.Layer().Load(&templates), 1);
    QStringList names;
    for (int index = 0; index < templates.GetCount(); ++index) {
        names << FromText(templates.GetTemplate(index)->GetName());
    }
    // Case-insensitive order, which is the order the combo must use after the placeholder.
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        return QString::compare(left, right, Qt::CaseInsensitive) < 0;
    });
    // Guards the expectation below against a wallet with a different number of templates.
    ASSERT_EQ(names.size(), 15);

    QComboBox& combo = TemplateCombo(dialog);
    EXPECT_EQ(Items(combo), QStringList{kPlaceholder} + names);
    EXPECT_EQ(combo.currentIndex(), 0) << "a category without a template shows the placeholder";
    EXPECT_EQ(NameEdit(dialog).text(), QStringLiteral("Home"));
}

TEST_P(DlgCategoryTest, SelectsTheCategorysTemplateOnlyWhenItsIdentifierMatchesExactly)
{
    struct Case
    {
        QString templateId;
        QString shown;
    };
    // Matching is case-sensitive: the same identifier in lower case falls back to the placeholder,
    // as does an identifier that no template has.
    const Case cases[] = {
        {kWebLoginId, QStringLiteral("Web Login")},
        {kWebLoginId.toLower(), kPlaceholder},
        {QStringLiteral("{00000000-0000-0000-0000-000000000000}"), kPlaceholder},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.templateId.toStdString());
        category.SetTemplateId(ToText(test.templateId));
        CDlgCategory dialog(category);
        EXPECT_EQ(TemplateCombo(dialog).currentText(), test.shown);
    }
}

TEST_P(DlgCategoryTest, WhenTheTemplatesCannotBeLoadedOnlyThePlaceholderIsOffered)
{
    // Without a connection the template list cannot load, so the placeholder is the only item.
    wallet.Layer().Disconnect();
    CDlgCategory dialog(category);
    EXPECT_EQ(Items(TemplateCombo(dialog)), QStringList{kPlaceholder});
}

TEST_P(DlgCategoryTest, OkIsOfferedExactlyWhileTheNameHoldsMoreThanWhiteSpace)
{
    CDlgCategory dialog(category);
    EXPECT_TRUE(OkEnabled(dialog));
    // Tabs count as white space too; only text with some other character enables OK.
    for (const auto& [typed, enabled] :
         std::vector<std::pair<QString, bool>>{{QString(), false},
                                               {QStringLiteral("   "), false},
                                               {QStringLiteral("\t "), false},
                                               {QStringLiteral(" a "), true},
                                               {QStringLiteral("Work"), true}}) {
        NameEdit(dialog).setText(typed);
        EXPECT_EQ(OkEnabled(dialog), enabled) << typed.toStdString();
    }
}

TEST_P(DlgCategoryTest, OkStoresTheNameWithoutTrailingSpaceAndRefusesAnEmptyOne)
{
    struct Case
    {
        QString typed;
        QString stored; // null: refused
    };
    // Only trailing white space is cut, so "  Work \t" keeps its two leading spaces. A blank name
    // is refused.
    const Case cases[] = {
        {QStringLiteral("Work  "), QStringLiteral("Work")},
        {QStringLiteral("  Work \t"), QStringLiteral("  Work")},
        {QStringLiteral("Home"), QStringLiteral("Home")},
        {QStringLiteral("    "), QString()},
        {QString(), QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        category.SetName(u"Home");
        category.SetDirty(0);
        CDlgCategory dialog(category);
        dialog.show();
        // The dialog must be the active window for hasFocus to report focus.
        QApplication::setActiveWindow(&dialog);
        NameEdit(dialog).setText(test.typed);
        // Moving the focus away first lets the test see the refusal put it back on the name.
        TemplateCombo(dialog).setFocus();
        // The record count is taken before accept, so exactly one new message can be checked.
        const std::size_t asked = prompts.records().size();
        if (test.stored.isNull()) {
            // Queued before accept, so the message box raised during accept gets an answer and
            // returns.
            prompts.answerMessage(PromptAnswer::Ok);
        }

        dialog.accept();

        if (test.stored.isNull()) {
            ASSERT_EQ(prompts.records().size(), asked + 1);
            EXPECT_EQ(prompts.records().back().text, QStringLiteral("A name is required."));
            EXPECT_EQ(prompts.records().back().icon, PromptIcon::Information);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(NameEdit(dialog).hasFocus()) << "the focus goes to the name";
            // A refused accept writes nothing: the name stays and the dirty flag stays clear.
            EXPECT_EQ(FromText(category.GetName()), QStringLiteral("Home"));
            EXPECT_FALSE(category.IsDirty());
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(FromText(category.GetName()), test.stored);
            // The dirty flag is set exactly when the stored name differs from the old one.
            EXPECT_EQ(category.IsDirty() != 0, test.stored != QStringLiteral("Home"));
        }
    }
}

TEST_P(DlgCategoryTest, OkSetsTheChosenTemplateAndThePlaceholderClearsIt)
{
    category.SetTemplateId(ToText(kWebLoginId));
    {
        // This first dialog is scoped, so it is destroyed before the second one reads the updated
        // category.
        CDlgCategory dialog(category);
        QComboBox& combo = TemplateCombo(dialog);
        combo.setCurrentIndex(combo.findText(QStringLiteral("Bank Account")));
        dialog.accept();
    }
    EXPECT_EQ(FromText(category.GetTemplateId()), kBankAccountId);

    CDlgCategory dialog(category);
    // Index 0 is the placeholder, which clears the template identifier.
    TemplateCombo(dialog).setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(FromText(category.GetTemplateId()), QString());
}

TEST_P(DlgCategoryTest, CancelLeavesTheCategoryAsItWasEvenAfterAnIconWasChosen)
{
    ModalDialogScript script;
    ChooseBuiltInIcon(script, 150);
    CDlgCategory dialog(category);
    NameEdit(dialog).setText(QStringLiteral("Other"));
    TemplateCombo(dialog).setCurrentIndex(1);

    // The scripted picker selects icon 150 while the dialog is still open. The picture shows it at
    // once, yet reject must discard it.
    ClickIconButton(dialog);
    EXPECT_EQ(Picture(dialog).pixmap().toImage(), BuiltInImage(150)) << "the choice is shown";
    dialog.reject();

    EXPECT_EQ(category.GetIconId(), 101);
    EXPECT_EQ(FromText(category.GetName()), QStringLiteral("Home"));
    // The template identifier was never set for this category, so it stays null.
    EXPECT_EQ(category.GetTemplateId(), nullptr);
    EXPECT_FALSE(category.IsDirty());
}

TEST_P(DlgCategoryTest, OkGivesTheCategoryTheIconChosenMeanwhile)
{
    // A custom icon path that the test's icon folder does not hold.
    category.SetIconPath(u"Custom");
    category.SetDirty(0);
    ModalDialogScript script;
    // Two pickers are queued in order: the first chooses 150, and the second is cancelled.
    ChooseBuiltInIcon(script, 150);
    script.ThenCancel<CIconPickerSheet>();
    CDlgCategory dialog(category);
    EXPECT_EQ(Picture(dialog).pixmap().toImage(), BuiltInImage(101))
        << "a custom icon that is missing falls back to the number";

    ClickIconButton(dialog);
    ClickIconButton(dialog);
    EXPECT_EQ(Picture(dialog).pixmap().toImage(), BuiltInImage(150))
        << "a cancelled picker keeps the earlier choice";
    dialog.accept();

    EXPECT_EQ(category.GetIconId(), 150);
    // Choosing a built-in icon clears the custom path, so the number alone selects the icon.
    EXPECT_EQ(FromText(category.GetIconPath()), QString());
    EXPECT_TRUE(category.IsDirty());
}

TEST(DeviceDlgCategoryTest, EnterConfirmsTheNameAndNeverOpensTheIconPicker)
{
    DeviceTestScreen screen(96);
    CCategory category;
    category.SetName(u"Home");
    CDlgCategory dialog(category);
    dialog.show();
    auto* name = FindControl<QLineEdit>(&dialog, DlgCategoryControl::DeviceNameEdit);
    name->setText(QStringLiteral("Garden"));
    name->setFocus();
    // Return in the name edit must accept the dialog rather than press the icon button.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FromText(category.GetName()), QStringLiteral("Garden"));
    // The icon button is not an auto-default button, so Enter never goes to it.
    EXPECT_FALSE(
        FindControl<QPushButton>(&dialog, DlgCategoryControl::DeviceIconButton)->autoDefault());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, DlgCategoryTest,
                         testing::Values(Edition::Device, Edition::Desktop));

} // namespace
