/*
 * Chooses one of three fixed PIN pad layouts by screen shape, each built once on first use.
 * MakeLayout places digits 1 to 9 on a 3-by-3 grid from three column positions, three row
 * positions and one key size. The 0 and clear keys get their own rectangles.
 */
#include "walletui/PinPadLayout.h"

namespace {

struct KeyGrid
{
    std::array<int, 3> columns;
    std::array<int, 3> rows;
    QSize key;
};

PinPadLayout MakeLayout(int templateId, QRect prompt, QRect walletPath, QRect edit,
                        const KeyGrid& grid, QRect zeroKey, QRect clearKey)
{
    PinPadLayout layout{templateId, prompt, walletPath, edit, {}, clearKey};
    layout.digitKeys[0] = zeroKey;
    for (int digit = 1; digit <= 9; ++digit) {
        // Digit 5 gives column 1 and row 1, which in the portrait layout is (62, 80) with size 36
        // by 23.
        const int column = (digit - 1) % 3;
        const int row = (digit - 1) / 3;
        layout.digitKeys[digit] = QRect(QPoint(grid.columns[column], grid.rows[row]), grid.key);
    }
    return layout;
}

const PinPadLayout& Portrait()
{
    static const PinPadLayout layout =
        MakeLayout(136, {6, 6, 149, 8}, {6, 17, 149, 8}, {21, 31, 118, 14},
                   {{21, 62, 103}, {52, 80, 108}, {36, 23}}, {62, 136, 77, 23}, {21, 136, 36, 23});
    return layout;
}

const PinPadLayout& Landscape()
{
    static const PinPadLayout layout =
        MakeLayout(206, {6, 4, 198, 8}, {6, 14, 198, 8}, {21, 27, 120, 14},
                   {{21, 63, 105}, {46, 70, 94}, {36, 18}}, {147, 46, 36, 42}, {147, 94, 36, 18});
    return layout;
}

const PinPadLayout& Square()
{
    static const PinPadLayout layout =
        MakeLayout(207, {6, 4, 144, 8}, {6, 14, 144, 8}, {6, 27, 106, 14},
                   {{6, 44, 82}, {47, 70, 93}, {30, 18}}, {120, 47, 30, 42}, {120, 93, 30, 18});
    return layout;
}

} // namespace

const PinPadLayout& PinPadLayoutForScreen(QSize screen)
{
    if (screen.width() < screen.height()) {
        return Portrait();
    }
    if (screen.height() < screen.width()) {
        return Landscape();
    }
    // Equal width and height pick the square layout.
    return Square();
}
