#pragma once

#include <QPainter>
#include <QWidget>

// The title band at the top of Pocket PC dialogs and forms: the dialog's window title in
// the header font on a band one and a half text lines high, over a ScaleY(1) line.

enum class HeaderStyle
{
    Window,     // window-coloured band, title in the active caption colour
    ButtonFace, // button-face band, title in the window text colour
};

// The height the header takes, its line included; controls are laid out below it.
int DialogHeaderHeight(const QWidget& dialog);

// Paints the header with the painter (which paints on the dialog or an image of it) and
// returns its height, its line included. The band ends rightMargin pixels before the
// dialog's right edge for the title; the band and line span the whole width.
int DrawDialogHeader(QPainter& painter, const QWidget& dialog, HeaderStyle style, int rightMargin);

// The same on the dialog itself; call it from the dialog's paint event.
int DrawDialogHeader(QWidget& dialog, HeaderStyle style, int rightMargin);
