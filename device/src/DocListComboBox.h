#pragma once

#include "walletui/CustomCommandBar.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

class QFontMetrics;
class QMenu;

// The list form's view-title control: the title of what the list shows, in the header font,
// with a drop-down arrow after it; a title too long for the control ends in "…" before the arrow. A
// tap on the arrow (or the empty rest) opens the view menu at once; a tap on the text outlines it
// and opens the menu when the pen is lifted over the text. While the menu is open the control reads
// the drop-down title. The chosen command goes out through commandTriggered, for the main window.
class CDocListComboBox : public QWidget
{
    Q_OBJECT

public:
    explicit CDocListComboBox(QWidget* parent = nullptr);
    ~CDocListComboBox() override;

    // The first popup of the menu resource becomes the view menu.
    void SetMenu(int menuId);
    void SetTitle(const QString& title);
    void SetDropDownTitle(const QString& title);
    // Opens the view menu and waits for the user's choice.
    void ShowDropDown();

    const QString& GetTitle() const { return m_title; }
    const QString& GetDisplayedText() const { return m_displayedText; }
    bool IsPressed() const { return m_pressed; }
    int GetTextWidth() const { return m_textWidth; }

signals:
    // The view menu is about to show (for the check marks), and the command chosen in it.
    void menuAboutToShow(QMenu& menu);
    void commandTriggered(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RedrawNow();
    int MeasureTextWidth() const;
    // The displayed text as it fits before the arrow.
    QString FittedText(const QFontMetrics& metrics) const;
    static int ArrowSize();
    int ArrowLeft(int textWidth) const;

    std::unique_ptr<MenuResource> m_menu;
    QString m_title;
    bool m_dropDownOpen = false;
    int m_textWidth = 0;
    int m_arrowWidth;
    QColor m_backgroundColor;
    bool m_pressed = false;
    QString m_displayedText;
    QString m_dropDownTitle;
};
