#pragma once

#include <QRect>

namespace devicesetup {

enum class AgreementShape
{
    Square,    // the work area's bottom equals its right
    Portrait,  // bottom greater than right
    Landscape, // bottom less than right
};

// Where the agreement text and its two buttons go, in pixels of the dialog.
struct AgreementLayout
{
    AgreementShape shape = AgreementShape::Portrait;
    int scale = 1; // 2 on a VGA screen
    QRect text;
    QRect accept;
    QRect decline;

    friend bool operator==(const AgreementLayout&, const AgreementLayout&) = default;
};

// The layout for a work area given by its right and bottom coordinates: x + width and
// y + height (one more than QRect::right() and QRect::bottom()). VGA screens (right 640, or
// right 480 with bottom 640 or 480) get every value doubled.
AgreementLayout AgreementLayoutFor(int right, int bottom);

} // namespace devicesetup
