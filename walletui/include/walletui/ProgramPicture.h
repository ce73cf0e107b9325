#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QWidget;

// The program's own picture (its icon 128 in both editions): the lock of the icon theme,
// else the style's computer picture, so that no dialog shows an empty place for it.
QIcon ProgramPicture();
// The picture at side x side pixels, scaled up where the theme has none that large.
QPixmap ProgramPicturePixmap(int side);

// The banner across the top of the desktop About box: the program's picture and its name
// on a band of the palette's highlight colour, size pixels large.
QPixmap AboutBanner(QSize size, const QWidget& dialog);
