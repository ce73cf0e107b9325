/*
 * Draws a push button as a rounded key: the system window colour behind it, a rounded rectangle in
 * blue or, while pressed, black, and a bold white caption centred on top. The caption height and
 * corner radius both follow the screen's logical DPI. The key never takes focus, and a double
 * click counts as a click.
 */
#include "walletui/PinPadButton.h"

#include "platform/ScreenMetrics.h"
#include "walletui/ColorText.h"
#include "walletui/DpiScaling.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCornerSize = 15;
// The caption is 15 points high, as a cell height.
constexpr int kCaptionPoints = 15;

QFont CaptionFont()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    // Converts points to pixels at the screen's vertical DPI: at 96 DPI, 15 * 96 / 72 gives 20
    // pixels.
    font.setPixelSize(kCaptionPoints * platform::ScreenMetrics::current().logicalDpiY() / 72);
    return font;
}

} // namespace

CPinPadButton::CPinPadButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setFont(CaptionFont());
    // Enter never presses a key; it confirms the dialog.
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
}

QColor CPinPadButton::NormalColor()
{
    return QColor(0x44, 0x8C, 0xCB);
}

QColor CPinPadButton::PressedColor()
{
    return QColor(Qt::black);
}

QSize CPinPadButton::CornerEllipse()
{
    const platform::ScreenMetrics& screen = platform::ScreenMetrics::current();
    return QSize(ScaleByDpi(kCornerSize, screen.logicalDpiX()),
                 ScaleByDpi(kCornerSize, screen.logicalDpiY()));
}

void CPinPadButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SystemWindowColor());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(isDown() ? PressedColor() : NormalColor());
    const QSize corner = CornerEllipse();
    // The half-pixel inset keeps the 1-pixel pen inside the widget, and the radii are half the
    // corner ellipse's size.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner.width() / 2.0,
                            corner.height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CPinPadButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QPushButton::mouseDoubleClickEvent(event);
}
