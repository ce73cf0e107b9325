#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>

// The small square button at the right of a read-only value of the card inspector that copies
// the value to the system clipboard. It draws the copy icon centred on its fill colour, which
// the edit sets to the inspector's background, and an etched frame while it is pressed; it
// takes no focus, so the arrow keys keep moving between the values.
class CCopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CCopyButton(QWidget* parent = nullptr);

    // The edit whose text a click copies (not owned).
    void SetEdit(QLineEdit* edit) { m_edit = edit; }
    QLineEdit* GetEdit() const { return m_edit; }

    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_backColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Copies the edit's text, when there is any, to the program's clipboard of secrets; a
    // Password/PIN value is copied as a secret.
    void OnClicked();

    QPointer<QLineEdit> m_edit;
    QColor m_backColor;
};

// The edition's copy-button hooks: a new button beside a field edit (a visible child of the
// edit's parent, paired with the edit; null when the edit has no parent), and its fill colour.
QWidget* CreateCopyButton(QWidget& edit);
void SetCopyButtonBackColor(QWidget& button, const QColor& color);
