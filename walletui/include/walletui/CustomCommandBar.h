#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QAction;
class QHBoxLayout;

// One entry of a menu resource: a command, a separator (no command and no text) or a popup
// (its items).
struct MenuItem
{
    int commandId = 0;
    QString text;
    std::vector<MenuItem> items;
};

// A menu resource of the program as a bar shows it: each top-level item is a soft key.
struct MenuResource
{
    int id = 0;
    std::vector<MenuItem> items;
};

// Menu 146: the soft keys "Done" (IDOK) and "Cancel" (IDCANCEL).
MenuResource DoneCancelMenu();

// The bar at the bottom of every Pocket PC dialog and page: on newer device systems (the
// settings' IsCE5) a soft-key menu bar, on older ones a command bar of buttons with small
// icons. Its commands are actions whose data() holds the command identifier; a triggered command is
// reported by commandTriggered, and IDOK and IDCANCEL also accept or reject a dialog parent.
// Its menus open above it, never over one of its keys (on a device's screen), and a tap on the
// bar while a menu is open only closes the menu: a second tap on a key closes its menu.
class CCustomCommandBar : public QWidget
{
    Q_OBJECT

public:
    CCustomCommandBar();

    // Makes the bar a visible child at the bottom of parent. With standard: on a newer
    // system the Done and Cancel menu bar, on an older one a single Cancel button
    // ScaleX(65) wide and the OK button in the title band at the top right of the parent
    // (the full-screen dialog's title bar). Without standard: the given menu (none for an
    // empty bar).
    bool CreateBar(QWidget* parent, bool standard, const MenuResource* menu = nullptr);

    // Enter or Return that reaches the parent (no control took it) runs IDOK, as Done does.
    void ConfirmOnEnter() { m_confirmOnEnter = true; }

    // The older system's title-bar OK; null on a newer system or without a standard bar.
    QAbstractButton* TitleBarOk() const { return m_titleBarOk; }
    // The height of the title band the OK stands in, which the parent's controls keep clear
    // of; 0 without a title-bar OK.
    int TitleBandHeight() const;

    // Inserts an enabled button for the command at index (past the end appends) with the
    // text of string stringId (none for 0) and, on an older system, the icon at the small
    // icon size. An older system's button shows its image alone with the text as its tool
    // tip, or both when the bar's buttons have a fixed width (the standard Cancel). textOut,
    // when given, receives a copy of the text.
    void AddButton(int commandId, QString* textOut, int stringId, const QIcon& icon, int index);

    // Inserts a gap of width pixels between buttons at index (past the end appends).
    void AddSeparator(int width, int index);

    // Enables the command's button or soft key, or greys it.
    void EnableButton(int commandId, bool enable);

    // The command's action; null when the bar has none.
    QAction* CommandAction(int commandId) const;
    // The button or soft key that shows the command (a top-level one); null when none.
    QAbstractButton* CommandButton(int commandId) const;
    // The buttons and soft keys, left to right.
    QList<QAbstractButton*> Buttons() const;
    // The buttons, soft keys and separators, left to right.
    QList<QWidget*> Items() const;

    // Whether the bar is a soft-key menu bar (a newer system).
    bool IsMenuBar() const { return m_isMenuBar; }

signals:
    void commandTriggered(int commandId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeCommandAction(int commandId, const QString& text);
    void AddTopLevelItem(const MenuItem& item);
    void InsertButton(QAbstractButton* button, int index);
    void InsertItem(QWidget* item, int index);
    Qt::ToolButtonStyle ImageButtonStyle(const QString& text) const;
    void SetButtonWidth(int width);
    void PlaceAtBottom();
    void PlaceTitleBarOk();
    void OnCommand(int commandId);

    bool m_isMenuBar = true;
    int m_smallIconSize = 16;
    QHBoxLayout* m_layout;
    std::vector<QAction*> m_actions;
    int m_buttonWidth = 0;
    QAbstractButton* m_titleBarOk = nullptr;
    bool m_confirmOnEnter = false;
};
