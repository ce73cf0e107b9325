#pragma once

#include <QFont>

// The fonts the application object holds for the shared interface: labels, category items,
// links and (Pocket PC) the bold 8.5-point header font of dialog headers and captions.
struct AppFonts
{
    QFont normal;
    QFont bold;
    QFont underline;
    QFont header;
};

// Derives the four fonts from a base font: bold is weight 700, header is bold at 8.5 points.
AppFonts MakeAppFonts(const QFont& base);

// The fonts of the running edition (EditionState); until its application object made them,
// those made from the application's default font.
AppFonts CurrentAppFonts();
