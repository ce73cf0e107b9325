#pragma once

#include <QPixmap>

// The wizard's own pictures, drawn when they are needed.
enum SheetArtId
{
    IDB_WATERMARK = 1000, // 164 x 314, beside the welcome and finish pages
    IDB_HEADER = 1002,    // 49 x 49, in the header of the other pages
    IDI_NOT_SYNCED = 1011,
    IDI_SYNCED = 1014,
};

QPixmap LoadSheetArt(SheetArtId id);
