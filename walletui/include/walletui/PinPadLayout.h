#pragma once

#include <QRect>
#include <QSize>
#include <array>

// The device PIN dialog's three arrangements, in dialog units (DialogUnitsToPixels): the
// keys 1 to 9 in three rows of three, with the 0 key and CLR below them (portrait) or in a
// fourth column (landscape, square).
struct PinPadLayout
{
    int templateId = 0; // 136 portrait, 206 landscape, 207 square
    QRect prompt;
    QRect walletPath;
    QRect edit;
    std::array<QRect, 10> digitKeys; // by digit
    QRect clearKey;
};

// The arrangement for a screen of that size: portrait when it is narrower than high,
// landscape when wider, square when both are equal.
const PinPadLayout& PinPadLayoutForScreen(QSize screen);
