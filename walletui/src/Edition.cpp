/*
 * Supplies the configured fonts, or ones built from the application font, plus a default desktop
 * edition state.
 */
#include "walletui/Edition.h"

#include <QApplication>

AppFonts EditionState::Fonts() const
{
    return m_fonts ? *m_fonts : MakeAppFonts(QApplication::font());
}

EditionState& EditionState::defaultInstance()
{
    static EditionState defaults(Edition::Desktop);
    return defaults;
}
