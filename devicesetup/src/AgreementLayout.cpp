/*
 * Works out where the agreement dialog's text box and its two buttons go for a work area given by
 * its right and bottom edges. AgreementLayoutFor first sorts the area into a shape: square when
 * the two edges are equal, portrait when the bottom is larger, and landscape otherwise. It then
 * picks a scale of 2 for the VGA sizes and 1 for every other size. Finally it multiplies each of
 * that shape's fixed pixel rectangles by the scale.
 */
#include "devicesetup/AgreementLayout.h"

namespace devicesetup {
namespace {

struct ShapeRects
{
    QRect text;
    QRect accept;
    QRect decline;
};

ShapeRects RectsOf(AgreementShape shape)
{
    switch (shape) {
    case AgreementShape::Square:
        return {{8, 105, 220, 60}, {8, 167, 105, 19}, {123, 167, 105, 19}};
    case AgreementShape::Portrait:
        return {{8, 105, 220, 127}, {8, 239, 105, 24}, {123, 239, 105, 24}};
    case AgreementShape::Landscape:
        // Landscape breaks out to the final return, so any shape value outside the three cases
        // also gets the landscape rectangles.
        break;
    }
    return {{8, 105, 290, 60}, {8, 167, 140, 19}, {158, 167, 140, 19}};
}

QRect Scaled(const QRect& rect, int scale)
{
    return {rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale};
}

// A right edge of 640 doubles with any bottom, but a right edge of 480 doubles only with a bottom
// of 640 or 480. So 480 x 800 stays at scale 1.
bool IsVgaWorkArea(int right, int bottom)
{
    return right == 640 || (right == 480 && (bottom == 640 || bottom == 480));
}

AgreementShape ShapeOf(int right, int bottom)
{
    if (bottom == right) {
        return AgreementShape::Square;
    }
    return bottom > right ? AgreementShape::Portrait : AgreementShape::Landscape;
}

} // namespace

AgreementLayout AgreementLayoutFor(int right, int bottom)
{
    AgreementLayout layout;
    layout.shape = ShapeOf(right, bottom);
    layout.scale = IsVgaWorkArea(right, bottom) ? 2 : 1;
    const ShapeRects rects = RectsOf(layout.shape);
    layout.text = Scaled(rects.text, layout.scale);
    layout.accept = Scaled(rects.accept, layout.scale);
    layout.decline = Scaled(rects.decline, layout.scale);
    return layout;
}

} // namespace devicesetup
