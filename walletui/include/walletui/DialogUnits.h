#pragma once

#include <QRect>

// Dialog templates place controls in dialog units: a quarter of the dialog font's average
// character width across and an eighth of its height down. The device dialog font measures
// 6 x 13 pixels at 96 dpi and grows with the screen's pixels per inch (ScaleX, ScaleY).

// The pixel rectangle of a template rectangle; each edge is converted and rounded alone.
QRect DialogUnitsToPixels(const QRect& units);
