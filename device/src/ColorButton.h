#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour: the button as the style draws it, filled inside its frame
// with the colour exactly as it is stored (the style's own button face would lighten it).
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    const QColor& Color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
