/*
 * Paints a title band across the top of a dialog, one and a half font lines high, holding the
 * window title, with a scaled one-pixel rule beneath it. DialogHeaderHeight returns the same total
 * height, so layout can reserve it before painting.
 */
#include "walletui/DialogHeader.h"

#include "walletui/AppFonts.h"
#include "walletui/DpiScaling.h"

#include <QFontMetrics>

namespace {

int BandHeight(const QWidget& dialog)
{
    // Integer arithmetic: a 16-pixel font line gives 24, and a 15-pixel one gives 22.
    return QFontMetrics(dialog.font()).height() * 3 / 2;
}

} // namespace

int DialogHeaderHeight(const QWidget& dialog)
{
    return BandHeight(dialog) + ScaleY(1);
}

int DrawDialogHeader(QPainter& painter, const QWidget& dialog, HeaderStyle style, int rightMargin)
{
    const int band = BandHeight(dialog);
    const int width = dialog.width();
    const QPalette& palette = dialog.palette();
    const bool buttonFace = style == HeaderStyle::ButtonFace;

    // save and restore keep the caller's font, pen and other painter state for whatever it paints
    // afterwards.
    painter.save();
    painter.fillRect(0, 0, width, band,
                     palette.color(buttonFace ? QPalette::Button : QPalette::Base));
    painter.setFont(CurrentAppFonts().header);
    painter.setPen(palette.color(buttonFace ? QPalette::WindowText : QPalette::Highlight));
    const int left = ScaleX(8);
    // rightMargin keeps the title clear of anything the caller draws at the band's right end.
    painter.drawText(QRect(left, 0, width - rightMargin - left, band),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, dialog.windowTitle());
    painter.fillRect(0, band, width, ScaleY(1), palette.color(QPalette::WindowText));
    painter.restore();
    return band + ScaleY(1);
}

int DrawDialogHeader(QWidget& dialog, HeaderStyle style, int rightMargin)
{
    QPainter painter(&dialog);
    return DrawDialogHeader(painter, dialog, style, rightMargin);
}
