/*
 * Packs ARGB32 pictures into a Windows icon file. Each picture is encoded on its own, as a 40-byte
 * bitmap header, colour data at 8, 24 or 32 bits and a 1-bit mask, all rows bottom-up and padded
 * to 4 bytes. encode then writes the 6-byte header and one 16-byte directory entry per image,
 * giving each entry's size and file offset, and appends the encoded images in the same order.
 * isMasked decides, per depth, which pixels the mask and the colour data treat as transparent.
 */
#include "IcoEncoder.h"

#include "MedianCutPalette.h"
#include "PackError.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr int kDirectoryHeaderSize = 6;
constexpr int kDirectoryEntrySize = 16;
constexpr int kBitmapHeaderSize = 40;
constexpr int kPaletteEntries = 256;
constexpr int kMaskedIndex = 0;

int rowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words. For example, width 16 at 1 bit takes 4 bytes, and
    // width 48 at 24 bits takes 144.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool isMasked(QRgb pixel, int bitsPerPixel)
{
    // At 32 bits only fully transparent pixels are masked, since the alpha is kept. At 8 and 24
    // bits, any alpha below 128 counts as masked.
    return bitsPerPixel == 32 ? qAlpha(pixel) == 0 : qAlpha(pixel) < 128;
}

// Rows run bottom-up in a bitmap.
QRgb pixelAt(const QImage& picture, int x, int bottomUpRow)
{
    return picture.pixel(x, picture.height() - 1 - bottomUpRow);
}

QByteArray maskBits(const QImage& picture, int bitsPerPixel)
{
    const int stride = rowBytes(picture.width(), 1);
    QByteArray mask(stride * picture.height(), '\0');
    for (int row = 0; row < picture.height(); ++row) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isMasked(pixelAt(picture, x, row), bitsPerPixel)) {
                // Bits run from the high end of each byte. For example, x=10 sets bit 0x20 of the
                // row's second byte.
                mask[row * stride + x / 8] = char(mask[row * stride + x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return mask;
}

// Palette entry 0 is left as zero bytes and kept for masked pixels. The up to 255 colours chosen
// from the unmasked pixels follow it, shifted up by one.
QByteArray palettedColourData(const QImage& picture)
{
    std::vector<QRgb> opaquePixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only unmasked pixels vote for the palette, so transparent areas spend no entries.
            if (!isMasked(picture.pixel(x, y), 8)) {
                opaquePixels.push_back(picture.pixel(x, y));
            }
        }
    }
    const MedianCutPalette palette(opaquePixels, kPaletteEntries - 1);

    QByteArray data(kPaletteEntries * 4, '\0');
    for (std::size_t i = 0; i < palette.colours().size(); ++i) {
        const QRgb colour = palette.colours()[i];
        // Colour i goes to entry i+1. For example, i=0 starts at byte 4. Entries are stored blue,
        // green, red, with the fourth byte left at zero.
        const auto entry = (kMaskedIndex + 1 + i) * 4;
        data[entry] = char(qBlue(colour));
        data[entry + 1] = char(qGreen(colour));
        data[entry + 2] = char(qRed(colour));
    }

    const int stride = rowBytes(picture.width(), 8);
    QByteArray pixels(stride * picture.height(), '\0');
    for (int row = 0; row < picture.height(); ++row) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = pixelAt(picture, x, row);
            pixels[row * stride + x] =
                char(isMasked(pixel, 8) ? kMaskedIndex : kMaskedIndex + 1 + palette.indexOf(pixel));
        }
    }
    // The 1024-byte palette comes before the pixel indices.
    return data + pixels;
}

QByteArray directColourData(const QImage& picture, int bitsPerPixel)
{
    const int stride = rowBytes(picture.width(), bitsPerPixel);
    const int bytesPerPixel = bitsPerPixel / 8;
    QByteArray pixels(stride * picture.height(), '\0');
    for (int row = 0; row < picture.height(); ++row) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = pixelAt(picture, x, row);
            if (isMasked(pixel, bitsPerPixel)) {
                // Masked pixels keep zero colour bytes, and the mask alone makes them transparent.
                continue;
            }
            char* out = pixels.data() + row * stride + x * bytesPerPixel;
            out[0] = char(qBlue(pixel));
            out[1] = char(qGreen(pixel));
            out[2] = char(qRed(pixel));
            if (bitsPerPixel == 32) {
                out[3] = char(qAlpha(pixel));
            }
        }
    }
    return pixels;
}

QByteArray bitmapHeader(const IconImage& image, int imageBytes)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The height is written doubled because it covers the colour data and the mask stacked
    // together.
    out << quint32(kBitmapHeaderSize) << qint32(image.picture.width())
        << qint32(image.picture.height() * 2)                      // the colour data and the mask
        << quint16(1) << quint16(image.bitsPerPixel) << quint32(0) // uncompressed
        << quint32(imageBytes) << qint32(0) << qint32(0)
        << quint32(0) // colours used: all that the depth allows
        << quint32(0);
    return header;
}

QByteArray encodeImage(const IconImage& image)
{
    // Only ARGB32 is taken, which is the format ArtLibrary returns.
    if (image.picture.format() != QImage::Format_ARGB32) {
        throw PackError(QStringLiteral("icon pictures must be ARGB32"));
    }
    QByteArray colourData;
    switch (image.bitsPerPixel) {
    case 8:
        colourData = palettedColourData(image.picture);
        break;
    case 24:
    case 32:
        colourData = directColourData(image.picture, image.bitsPerPixel);
        break;
    default:
        throw PackError(QStringLiteral("no %1-bit icon images").arg(image.bitsPerPixel));
    }
    // The mask follows the colour data at every depth, including 32 bits.
    const QByteArray body = colourData + maskBits(image.picture, image.bitsPerPixel);
    return bitmapHeader(image, int(body.size())) + body;
}

} // namespace

QByteArray IcoEncoder::encode(const std::vector<IconImage>& images)
{
    std::vector<QByteArray> encoded;
    for (const IconImage& image : images) {
        const QSize size = image.picture.size();
        // Each side must lie between 1 and 256, since the directory entry holds one byte per side.
        if (size.width() < 1 || size.width() > 256 || size.height() < 1 || size.height() > 256) {
            throw PackError(
                QStringLiteral("no %1x%2 icon images").arg(size.width()).arg(size.height()));
        }
        encoded.push_back(encodeImage(image));
    }

    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(0) << quint16(1) << quint16(images.size()); // reserved, icon type, count
        // The first image starts right after the directory. For example, 3 images start at 6 +
        // 3*16 = 54.
        quint32 offset = kDirectoryHeaderSize + kDirectoryEntrySize * quint32(images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            const IconImage& image = images[i];
            // A side of 256 is written as 0.
            out << quint8(image.picture.width() % 256) << quint8(image.picture.height() % 256)
                << quint8(0) // colour count: 0 from 8 bits up
                << quint8(0) << quint16(1) << quint16(image.bitsPerPixel)
                << quint32(encoded[i].size()) << quint32(offset);
            // Each image starts where the previous one ends, matching the order of the appends
            // below.
            offset += quint32(encoded[i].size());
        }
    }
    for (const QByteArray& bytes : encoded) {
        file += bytes;
    }
    return file;
}
