/*
 * Paints the button the way the style draws it, then fills the style's contents rectangle with the
 * stored colour; SetColor stores the colour and schedules a repaint.
 */
#include "ColorButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {}

void ColorButton::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QPainter painter(this);
    painter.fillRect(inside, m_color);
}
