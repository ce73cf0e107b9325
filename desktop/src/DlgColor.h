#pragma once

#include <QColor>
#include <QDialog>
#include <QToolButton>

// A button that shows a colour and lets the user choose another: a click asks for a colour,
// starting at the selected one.
class CColorPickerButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CColorPickerButton(QWidget* parent = nullptr);

    QColor GetSelectedColor() const { return m_selected; }
    void SetSelectedColor(const QColor& color);

private:
    void OnClicked();
    void UpdateSwatch();

    QColor m_selected;
};

// The dialog's control identifiers.
namespace DlgColorControl {
inline constexpr int TextColor = 1044;
inline constexpr int BackColor = 1045;
} // namespace DlgColorControl

// "Card Colors": picks a card's text colour (TextColor) and background colour (BackColor). Both
// start at the system's window text and window colours unless the caller gives others; OK takes the
// two buttons' colours, Cancel leaves both as they were.
class CDlgColor : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgColor(QWidget* parent = nullptr);

    QColor GetTextColor() const { return m_textColor; }
    void SetTextColor(const QColor& color);
    QColor GetBackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);

    CColorPickerButton& TextColorButton() const { return *m_textButton; }
    CColorPickerButton& BackColorButton() const { return *m_backButton; }

    // OK: the buttons' colours become the text and background colours.
    void accept() override;

private:
    CColorPickerButton* m_textButton;
    CColorPickerButton* m_backButton;
    QColor m_textColor;
    QColor m_backColor;
};
