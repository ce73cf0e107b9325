/*
 * These are plain C entry points. Each builds a fresh CPalvaneApp and returns its WizardResult as
 * a 32-bit integer.
 */
#include "PalvaneExports.h"

#include "PalvaneApp.h"

#include <QString>

bool IsPalvaneRecommended(const char16_t* walletPath)
{
    return CPalvaneApp().IsRecommended(QString::fromUtf16(walletPath));
}

std::int32_t LaunchPalvane(char16_t* walletPathBuffer)
{
    return CPalvaneApp().Launch(walletPathBuffer);
}
