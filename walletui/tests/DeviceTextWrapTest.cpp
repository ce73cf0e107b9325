/*
 * Shows three device dialogs at a fixed size on each of four screens. It checks that their long
 * texts wrap to fit the width instead of being cut off, and that the controls beneath move down to
 * make room. Each screen is one test instance, named after its name field. The fixture installs
 * that screen's dots per inch before any dialog is built.
 */
#include "DeviceTestScreen.h"
#include "brennic/Objects.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogUnits.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgPassword2.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/FittingLabels.h"
#include "walletui/PasswordDialog.h"
#include "walletui/PinPadLayout.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A device screen: its size in pixels and its pixels per inch.
struct Screen
{
    const char* name;
    QSize size;
    int dpi;
};

const Screen kScreens[] = {
    {"qvga", {240, 320}, 96},
    {"landscape", {320, 240}, 96},
    {"square", {240, 240}, 96},
    {"vga", {480, 640}, 192},
};

class DeviceTextWrapTest : public testing::TestWithParam<Screen>
{
protected:
    void Show(QDialog& dialog)
    {
        dialog.setFixedSize(GetParam().size);
        dialog.show();
        // Processing events lets the dialog run its resize and layout code before the test reads
        // any geometry.
        QApplication::processEvents();
    }

    // The label shows every line of its text, within the dialog's width.
    static void ExpectWhole(const QWidget& dialog, const QLabel& label)
    {
        SCOPED_TRACE(label.text().toStdString());
        EXPECT_TRUE(label.wordWrap());
        // The right edge is mapped into dialog coordinates, since the label can sit inside a
        // nested widget.
        EXPECT_GE(label.x(), 0);
        EXPECT_LE(label.mapTo(&dialog, QPoint(label.width(), 0)).x(), dialog.width());
        // A height below heightForWidth at the label's own width would clip its last wrapped
        // lines.
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    }

    DeviceTestScreen m_screen{GetParam().dpi};
};

INSTANTIATE_TEST_SUITE_P(Screens, DeviceTextWrapTest, testing::ValuesIn(kScreens),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DeviceTextWrapTest, ThePinPadPromptWrapsAndTheKeysMoveBelowIt)
{
    CDlgPassword2 dialog;
    dialog.SetPrompt(QStringLiteral("Enter the password to access this wallet:"));
    dialog.SetWalletPath(QStringLiteral("/home/me/My Wallet.vk2"));
    Show(dialog);
    const auto* prompt = FindControl<QLabel>(&dialog, PasswordDialogControl::Prompt);
    // The arrangement gives the prompt one line; it is as much taller as its lines need.
    const int lineHeight =
        DialogUnitsToPixels(PinPadLayoutForScreen(dialog.size()).prompt).height();
    // These are the extra pixels the prompt needs at its actual width, compared with an unbounded
    // width where it takes a single line. The value is zero when the text already fits.
    const int moreLines =
        prompt->heightForWidth(prompt->width()) - prompt->heightForWidth(QWIDGETSIZE_MAX);
    // On the narrow portrait screen the prompt must wrap, or the height check below would prove
    // nothing.
    if (QString(GetParam().name) == QStringLiteral("qvga")) {
        EXPECT_GT(moreLines, 0) << "the prompt fits one line: the case shows nothing";
    }
    EXPECT_GE(prompt->height(), lineHeight + moreLines);
    EXPECT_LE(prompt->mapTo(&dialog, QPoint(prompt->width(), 0)).x(), dialog.width());
    const QWidget* path = FindControl(&dialog, PasswordDialogControl::WalletPath());
    EXPECT_GE(path->y(), prompt->geometry().bottom());
    // Every key still lies above the command bar.
    const QRect client = DialogClientRect(dialog);
    for (int digit = 0; digit <= 9; ++digit) {
        EXPECT_TRUE(
            client.contains(FindControl(&dialog, DlgPassword2Control::DigitKey(digit))->geometry()))
            << digit;
    }
}

TEST_P(DeviceTextWrapTest, TheCategoryTemplateLabelWrapsAboveItsBox)
{
    CCategory category;
    CDlgCategory dialog(category);
    Show(dialog);
    const auto* label = FindControl<QLabel>(&dialog, DlgCategoryControl::DeviceTemplateLabel);
    ExpectWhole(dialog, *label);
    EXPECT_GT(FindControl(&dialog, DlgCategoryControl::TemplateCombo)->y(),
              label->geometry().bottom());
}

TEST_P(DeviceTextWrapTest, ThePasswordTypeQuestionWraps)
{
    CDlgPasswordType dialog;
    Show(dialog);
    const auto* group = FindControl<QGroupBox>(&dialog, DlgPasswordTypeControl::DeviceChoices);
    ASSERT_NE(group, nullptr);
    const QLabel* question = nullptr;
    // The question is found by its text among the group's labels; if several match, the last one
    // is kept.
    for (const QLabel* label : group->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("What type of password would you like?")) {
            question = label;
        }
    }
    ASSERT_NE(question, nullptr);
    ExpectWhole(dialog, *question);
}

} // namespace
