/*
 * Tests the list-view style helpers and the lookup of the focused text edit. Each test builds its
 * own widgets, and focus checks need a shown, active window.
 */
#include "walletui/WindowHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class ListViewStyleTest : public testing::TestWithParam<ListViewStyle>
{
};

TEST_P(ListViewStyleTest, SwitchesFromEveryOtherStyle)
{
    // Each target style is reached from all four starting styles, including itself.
    for (const ListViewStyle from : {ListViewStyle::Icon, ListViewStyle::Report,
                                     ListViewStyle::SmallIcon, ListViewStyle::List}) {
        // A fresh list for each start keeps the previous switch from leaking into the next case.
        QListWidget list;
        SetListViewStyle(&list, from);
        SetListViewStyle(&list, GetParam());
        EXPECT_EQ(GetListViewStyle(list), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, ListViewStyleTest,
                         testing::Values(ListViewStyle::Icon, ListViewStyle::Report,
                                         ListViewStyle::SmallIcon, ListViewStyle::List));

// Switching the style must leave selection mode and icon size as they were.
TEST(ListViewStyle, KeepsTheOtherPropertiesOfTheList)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setIconSize(QSize(32, 32));
    SetListViewStyle(&list, ListViewStyle::List);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.iconSize(), QSize(32, 32));
}

TEST(ListViewStyle, ChangesNothingWhenTheStyleIsInPlace)
{
    QListWidget list;
    // IconMode with a top-to-bottom flow counts as Icon, so setting Icon must leave this
    // non-default flow untouched.
    list.setViewMode(QListView::IconMode);
    list.setFlow(QListView::TopToBottom);
    SetListViewStyle(&list, ListViewStyle::Icon);
    EXPECT_EQ(list.flow(), QListView::TopToBottom);
}

TEST(FocusedEdit, IsTheFocusWidgetWhenItEditsText)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    auto* text = new QTextEdit;
    auto* plain = new QPlainTextEdit;
    auto* button = new QPushButton(QStringLiteral("OK"));
    for (QWidget* child : {static_cast<QWidget*>(line), static_cast<QWidget*>(text),
                           static_cast<QWidget*>(plain), static_cast<QWidget*>(button)}) {
        layout->addWidget(child);
    }
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus only settles in an active window, so the checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (QWidget* edit :
         {static_cast<QWidget*>(line), static_cast<QWidget*>(text), static_cast<QWidget*>(plain)}) {
        edit->setFocus();
        EXPECT_EQ(GetFocusedEdit(), edit);
    }
    button->setFocus();
    // A focused widget that does not edit text yields nullptr.
    EXPECT_EQ(GetFocusedEdit(), nullptr);
}

} // namespace
