#include "walletui/AppFonts.h"

#include <QApplication>
#include <optional>

namespace {

std::optional<AppFonts> g_fonts;

} // namespace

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
    return g_fonts ? *g_fonts : MakeAppFonts(QApplication::font());
}

void SetAppFonts(AppFonts fonts)
{
    g_fonts = std::move(fonts);
}
