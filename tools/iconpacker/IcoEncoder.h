#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

// One image of an icon file: a straight-alpha ARGB32 picture and the colour depth to store.
struct IconImage
{
    QImage picture;
    int bitsPerPixel = 32;
};

// Writes a Windows icon file: the directory, then each image as an uncompressed
// device-independent bitmap (40-byte header, colour data, AND mask).
//  - 8 bits: a full 256-entry palette chosen from the opaque pixels; index 0 is black and marks
//    the masked pixels, which a pixel is when its alpha is below half.
//  - 24 bits: the colours of the opaque pixels; the mask as for 8 bits.
//  - 32 bits: the colours with their alpha; the mask marks the fully transparent pixels.
class IcoEncoder
{
public:
    static QByteArray encode(const std::vector<IconImage>& images);
};
