/*
 * Tests CCustomCommandBar, the command bar that CreateBar attaches to a dialog or page. Each test
 * sets up a DeviceTestScreen with a dpi, optionally clears its IsCE5 setting, creates the bar,
 * then inspects its buttons, actions and geometry. With IsCE5 left as the screen provides it, the
 * bar is a menu bar with Done and Cancel. With IsCE5 false, it shows one Cancel button whose width
 * scales with dpi, plus an OK button in the dialog's title band. Commands reach the dialog as
 * accept or reject and are reported through commandTriggered.
 */
#include "walletui/CustomCommandBar.h"

#include "DeviceTestScreen.h"
#include "walletui/ControlIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gathers button texts in the order the bar holds them, so a test can compare the whole layout at
// once.
QStringList ButtonTexts(const CCustomCommandBar& bar)
{
    QStringList texts;
    for (const QAbstractButton* button : bar.Buttons()) {
        texts << button->text();
    }
    return texts;
}

// Returns a non-null icon, so tests can tell whether the bar kept or dropped the image it was
// given.
QIcon SomeIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(CustomCommandBar, NewerSystemsShowTheDoneAndCancelSoftKeys)
{
    DeviceTestScreen screen(96);
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    EXPECT_TRUE(bar.IsMenuBar());
    EXPECT_EQ(ButtonTexts(bar), (QStringList{QStringLiteral("Done"), QStringLiteral("Cancel")}));
    EXPECT_EQ(bar.CommandButton(IDOK)->text(), QStringLiteral("Done"));
    EXPECT_EQ(bar.CommandButton(IDCANCEL)->text(), QStringLiteral("Cancel"));
}

class OlderSystemBarTest : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(OlderSystemBarTest, ShowsOneCancelButtonOfScaledWidth)
{
    // The width grows in proportion to dpi: 65 at 96 and 130 at 192.
    const auto [dpi, width] = GetParam();
    DeviceTestScreen screen(dpi);
    screen.Settings().IsCE5 = false;
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    EXPECT_FALSE(bar.IsMenuBar());
    ASSERT_EQ(ButtonTexts(bar), QStringList{QStringLiteral("Cancel")});
    EXPECT_EQ(bar.CommandButton(IDCANCEL)->width(), width);
    EXPECT_FALSE(bar.CommandButton(IDCANCEL)->icon().isNull());
}

TEST_P(OlderSystemBarTest, TheTitleBarOkConfirmsTheDialog)
{
    DeviceTestScreen screen(GetParam().first);
    screen.Settings().IsCE5 = false;
    QDialog dialog;
    dialog.resize(240, 320);
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    QAbstractButton* ok = bar.TitleBarOk();
    ASSERT_NE(ok, nullptr);
    // In the title band at the top right, not on the bar.
    EXPECT_EQ(ok->parentWidget(), &dialog);
    EXPECT_EQ(ok->y(), 0);
    EXPECT_GT(ok->x(), dialog.width() / 2);
    EXPECT_FALSE(bar.Buttons().contains(ok));
    // -1 is neither Accepted nor Rejected, so a later Accepted can only come from the click.
    dialog.setResult(-1);
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(CustomCommandBar, NewerSystemsHaveNoTitleBarOk)
{
    DeviceTestScreen screen(96);
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    EXPECT_EQ(bar.TitleBarOk(), nullptr);
}

TEST(CustomCommandBar, EnterConfirmsOnlyWhereAskedAndOnlyWhileDoneIsOffered)
{
    DeviceTestScreen screen(96);
    // All four combinations are tried; only ConfirmOnEnter with Done enabled lets Return accept
    // the dialog.
    for (const bool confirmOnEnter : {false, true}) {
        for (const bool doneEnabled : {false, true}) {
            SCOPED_TRACE(testing::Message() << confirmOnEnter << doneEnabled);
            QDialog dialog;
            CCustomCommandBar bar;
            ASSERT_TRUE(bar.CreateBar(&dialog, true));
            if (confirmOnEnter) {
                bar.ConfirmOnEnter();
            }
            bar.EnableButton(IDOK, doneEnabled);
            dialog.setResult(-1);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &enter);
            EXPECT_EQ(dialog.result() == QDialog::Accepted, confirmOnEnter && doneEnabled);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OlderSystemBarTest,
                         testing::Values(std::make_pair(96, 65), std::make_pair(192, 130)));

TEST(CustomCommandBar, DoneAcceptsAndCancelRejectsTheDialog)
{
    DeviceTestScreen screen(96);
    // The bar handles both commands itself: Done accepts and Cancel rejects. Either id is also
    // reported exactly once through commandTriggered.
    for (const int command : {IDOK, IDCANCEL}) {
        QDialog dialog;
        CCustomCommandBar bar;
        ASSERT_TRUE(bar.CreateBar(&dialog, true));
        QList<int> reported;
        QObject::connect(&bar, &CCustomCommandBar::commandTriggered,
                         [&reported](int id) { reported << id; });
        dialog.setResult(-1);
        bar.CommandAction(command)->trigger();
        EXPECT_EQ(dialog.result(), command == IDOK ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(reported, QList<int>{command});
    }
}

TEST(CustomCommandBar, EnableButtonGreysAndRestoresACommand)
{
    DeviceTestScreen screen(96);
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    bar.EnableButton(IDOK, false);
    EXPECT_FALSE(bar.CommandButton(IDOK)->isEnabled());
    EXPECT_TRUE(bar.CommandButton(IDCANCEL)->isEnabled());
    bar.EnableButton(IDOK, true);
    EXPECT_TRUE(bar.CommandButton(IDOK)->isEnabled());
}

TEST(CustomCommandBar, ShowsAMenuWithItsPopupAndReportsItsCommands)
{
    DeviceTestScreen screen(96);
    // The top-level item with children becomes a button carrying a popup menu. The
    // default-constructed MenuItem among those children becomes the separator at index 1.
    const MenuResource menu{
        405,
        {MenuItem{IDOK, QStringLiteral("Done"), {}},
         MenuItem{0,
                  QStringLiteral("Menu"),
                  {MenuItem{32840, QStringLiteral("New Field..."), {}}, MenuItem{},
                   MenuItem{IDCANCEL, QStringLiteral("Cancel"), {}}}}}};
    QWidget page;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&page, false, &menu));
    EXPECT_EQ(ButtonTexts(bar), (QStringList{QStringLiteral("Done"), QStringLiteral("Menu")}));

    const auto* menuKey = qobject_cast<QToolButton*>(bar.Buttons().at(1));
    ASSERT_NE(menuKey->menu(), nullptr);
    const QList<QAction*> items = menuKey->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->data().toInt(), 32840);
    EXPECT_TRUE(items[1]->isSeparator());

    QList<int> reported;
    QObject::connect(&bar, &CCustomCommandBar::commandTriggered,
                     [&reported](int id) { reported << id; });
    items[0]->trigger();
    // EnableButton also reaches items inside the popup, greying the action found there by its id.
    bar.EnableButton(32840, false);
    EXPECT_EQ(reported, QList<int>{32840});
    EXPECT_FALSE(items[0]->isEnabled());
}

TEST(CustomCommandBar, AddButtonInsertsAtTheIndexWithTextAndSmallIcon)
{
    DeviceTestScreen screen(192, 32);
    screen.Settings().IsCE5 = false;
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    QString text;
    // Index 0 puts New Card before Cancel, while 99, past the end, appends Up. The text pointer
    // receives the new button's label, and a null pointer skips that.
    bar.AddButton(32788, &text, 150, SomeIcon(), 0);
    bar.AddButton(32789, nullptr, 151, SomeIcon(), 99);

    EXPECT_EQ(text, QStringLiteral("New Card"));
    EXPECT_EQ(ButtonTexts(bar), (QStringList{QStringLiteral("New Card"), QStringLiteral("Cancel"),
                                             QStringLiteral("Up")}));
    const auto* added = qobject_cast<QToolButton*>(bar.CommandButton(32788));
    EXPECT_FALSE(added->icon().isNull());
    // At 192 dpi the icon is 32 by 32 and the button is 130 wide, the same doubling of 65 seen for
    // Cancel.
    EXPECT_EQ(added->iconSize(), QSize(32, 32));
    EXPECT_EQ(added->width(), 130);
}

TEST(CustomCommandBar, MenuBarsCarryNoImages)
{
    DeviceTestScreen screen(96);
    QDialog dialog;
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, false));
    bar.AddButton(32788, nullptr, 150, SomeIcon(), 0);
    // With this bar, the icon passed to AddButton is dropped.
    EXPECT_TRUE(bar.CommandButton(32788)->icon().isNull());
}

TEST(CustomCommandBar, StaysAtTheBottomOfItsParent)
{
    DeviceTestScreen screen(96);
    QDialog dialog;
    dialog.resize(240, 320);
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    dialog.show();
    // QRect::bottom is top plus height minus one, so a 320-high dialog puts the bar's bottom edge
    // at 319.
    EXPECT_EQ(bar.geometry().bottom(), 319);
    EXPECT_EQ(bar.width(), 240);

    dialog.resize(320, 240);
    // Flushes posted events so the resize has reached the bar before its geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(bar.geometry().bottom(), 239);
    EXPECT_EQ(bar.width(), 320);
}

TEST(CustomCommandBar, NeedsAParent)
{
    CCustomCommandBar bar;
    // Without a parent, CreateBar reports failure instead of building a bar.
    EXPECT_FALSE(bar.CreateBar(nullptr, true));
}

} // namespace
