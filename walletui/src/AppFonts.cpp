/*
 * Builds the program's four fonts from one base font: normal, underlined, bold, and a bold header
 * at 8.5 points.
 */
#include "walletui/AppFonts.h"

#include "walletui/Edition.h"

AppFonts MakeAppFonts(const QFont& base)
{
    AppFonts fonts;
    fonts.normal = base;
    fonts.underline = base;
    fonts.underline.setUnderline(true);
    fonts.bold = base;
    fonts.bold.setWeight(QFont::Bold);
    fonts.header = fonts.bold;
    fonts.header.setPointSizeF(8.5);
    return fonts;
}

AppFonts CurrentAppFonts()
{
    return EditionState::current().Fonts();
}
