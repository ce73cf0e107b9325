#pragma once

#include <QListView>
#include <QWidget>

// The four arrangements of a list of items, numbered as the list-view styles of the
// original lists so that stored and compared values keep their meaning.
enum class ListViewStyle
{
    Icon = 0,      // large icons in rows that wrap
    Report = 1,    // one item a line, in one column
    SmallIcon = 2, // small icons in rows that wrap
    List = 3,      // small icons in columns that wrap
};

// The arrangement a list view shows now.
ListViewStyle GetListViewStyle(const QListView& view);

// Switches a list view to another arrangement and leaves every other property alone.
// Nothing happens when the widget is null or no list view, or already shows that style.
void SetListViewStyle(QWidget* window, ListViewStyle style);

// The widget with the keyboard focus when it is a text edit (single or multi-line);
// otherwise null.
QWidget* GetFocusedEdit();
