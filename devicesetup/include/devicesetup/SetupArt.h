#pragma once

#include <QColor>
#include <QPixmap>

namespace devicesetup {

// The product logo (bitmap 111): a wallet with a padlock, side pixels long.
QPixmap LogoPicture(int side);

// The rule under the dialog header (bitmap 114), fading from colour to nothing.
QPixmap RulePicture(const QSize& size, const QColor& color);

} // namespace devicesetup
