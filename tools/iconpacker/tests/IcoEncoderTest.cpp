/*
 * Tests IcoEncoder::encode by reading its output two ways: byte by byte through the icon directory
 * and bitmap header, and through Qt's "ico" image reader. samplePicture provides transparent,
 * opaque, half-transparent and many-shaded regions. The tests cover the layout for 8, 24 and 32
 * bits, alpha and mask rules, palette size, image order and refused input.
 */
#include "IcoEncoder.h"

#include "PackError.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>
#include <gmock/gmock.h>
#include <ostream>
#include <set>

namespace {

// Four quarters: transparent, opaque red, half-transparent blue (alpha 200 and 100 in turn),
// and opaque shades of green; no more than 255 colours.
QImage samplePicture(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    // Quarters: top-left transparent, top-right red, bottom-left blue, bottom-right green.
    const int half = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            QRgb pixel = qRgba(0, 0, 0, 0);
            if (x >= half && y < half) {
                pixel = qRgb(204, 0, 0);
            } else if (x < half && y >= half) {
                // Alpha alternates in a checkerboard, so half the blue quarter is at or above 128
                // and half below.
                pixel = qRgba(32, 74, 135, (x + y) % 2 ? 200 : 100);
            } else if (x >= half && y >= half) {
                // x % 8 and y % 8 give 8 greens times 8 blues, 64 shades, which keeps the picture
                // within the 255-colour bound.
                pixel = qRgb(0, 100 + x % 8 * 4, 50 + y % 8 * 4);
            }
            picture.setPixel(x, y, pixel);
        }
    }
    return picture;
}

template <typename Check>
void forEachPixel(const QImage& picture, Check check)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            check(x, y, picture.pixel(x, y));
        }
    }
}

QRgb opaque(QRgb pixel)
{
    return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

std::vector<QImage> decode(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) {
            break;
        }
        // The converted copy gives the tests one pixel format to compare against, whatever the
        // reader returned.
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

quint32 littleEndian(const QByteArray& file, int offset, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        // Bytes are read from the highest offset down, so the byte at offset ends lowest: 0x34
        // then 0x12 gives 0x1234.
        value = value << 8 | quint8(file.at(offset + i));
    }
    return value;
}

quint16 word(const QByteArray& file, int offset)
{
    return quint16(littleEndian(file, offset, 2));
}

quint32 dword(const QByteArray& file, int offset)
{
    return littleEndian(file, offset, 4);
}

struct Depth
{
    int bitsPerPixel;
    int paletteBytes;

    friend void PrintTo(const Depth& depth, std::ostream* out)
    {
        *out << depth.bitsPerPixel << " bits";
    }
};

class IcoEncoderDepths : public testing::TestWithParam<Depth>
{
};

TEST_P(IcoEncoderDepths, WritesAnUncompressedBitmapWithMask)
{
    const Depth depth = GetParam();
    const QByteArray file = IcoEncoder::encode({{samplePicture(16), depth.bitsPerPixel}});

    // A 6-byte header (type at 2, image count at 4) is followed by a 16-byte directory entry at 6
    // (width, height, planes at 10, bit depth at 12, size at 14, offset at 18) and a 40-byte
    // bitmap header.
    ASSERT_GE(file.size(), 6 + 16 + 40);
    EXPECT_EQ(word(file, 2), 1u); // icon, not cursor
    EXPECT_EQ(word(file, 4), 1u);
    EXPECT_EQ(quint8(file[6]), 16u);
    EXPECT_EQ(quint8(file[7]), 16u);
    EXPECT_EQ(word(file, 6 + 4), 1u);
    EXPECT_EQ(word(file, 6 + 6), quint16(depth.bitsPerPixel));
    const quint32 bytes = dword(file, 6 + 8);
    const quint32 offset = dword(file, 6 + 12);
    ASSERT_EQ(offset + bytes, quint32(file.size()));

    EXPECT_EQ(dword(file, int(offset)), 40u);
    EXPECT_EQ(dword(file, int(offset) + 4), 16u);
    // Bitmap height counts the colour rows plus the same number of mask rows, so 16 rows read as
    // 32.
    EXPECT_EQ(dword(file, int(offset) + 8), 32u); // colour rows and mask rows
    EXPECT_EQ(word(file, int(offset) + 14), quint16(depth.bitsPerPixel));
    EXPECT_EQ(dword(file, int(offset) + 16), 0u);
    // A 16-pixel row is 16, 48 or 64 bytes, all multiples of four, so no padding; a mask row is 2
    // bytes padded to 4. For 8 bits: 40 + 1024 + 256 + 64 = 1384.
    const quint32 colourRows = 16 * (16 * depth.bitsPerPixel / 8);
    const quint32 maskRows = 16 * 4;
    EXPECT_EQ(bytes, 40 + depth.paletteBytes + colourRows + maskRows);
}

INSTANTIATE_TEST_SUITE_P(Depths, IcoEncoderDepths,
                         testing::Values(Depth{8, 256 * 4}, Depth{24, 0}, Depth{32, 0}));

TEST(IcoEncoder, ThirtyTwoBitImagesKeepColourAndAlpha)
{
    const QImage picture = samplePicture(32);
    const std::vector<QImage> images = decode(IcoEncoder::encode({{picture, 32}}));

    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(images[0].size(), picture.size());
    forEachPixel(picture, [&](int x, int y, QRgb expected) {
        const QRgb actual = images[0].pixel(x, y);
        // Alpha must match exactly, including the 100 and 200 of the blue quarter.
        EXPECT_EQ(qAlpha(actual), qAlpha(expected)) << x << "," << y;
        if (qAlpha(expected) == 0) {
            return;
        }
        // Qt hands the image back premultiplied: allow its rounding.
        EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), 2);
        EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), 2);
        EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), 2);
    });
}

TEST(IcoEncoder, EightBitImagesMaskPixelsBelowHalfAlphaAndKeepTheOthersColours)
{
    const QImage picture = samplePicture(32);
    const std::vector<QImage> images = decode(IcoEncoder::encode({{picture, 8}}));

    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(images[0].size(), picture.size());
    forEachPixel(picture, [&](int x, int y, QRgb expected) {
        const QRgb actual = images[0].pixel(x, y);
        if (qAlpha(expected) < 128) {
            EXPECT_EQ(qAlpha(actual), 0) << x << "," << y;
        } else {
            EXPECT_EQ(actual, opaque(expected)) << x << "," << y;
        }
    });
}

TEST(IcoEncoder, TwentyFourBitImagesMaskPixelsBelowHalfAlphaAndKeepTheOthersColours)
{
    const QImage picture = samplePicture(32);
    const QByteArray file = IcoEncoder::encode({{picture, 24}});
    // Qt's reader ignores the mask of a 24-bit image: read the mask bits from the file.
    const int mask = int(dword(file, 6 + 12)) + 40 + 32 * 32 * 3;
    const std::vector<QImage> images = decode(file);

    ASSERT_EQ(images.size(), 1u);
    forEachPixel(picture, [&](int x, int y, QRgb expected) {
        // Rows run bottom-up and the high bit comes first: x = 10, y = 0 reads row 31, byte 1, bit
        // 0x20.
        const bool masked = quint8(file[mask + (31 - y) * 4 + x / 8]) & (0x80 >> (x % 8));
        EXPECT_EQ(masked, qAlpha(expected) < 128) << x << "," << y;
        // A masked pixel's colour bytes must be black, which the reader then shows as opaque
        // black.
        EXPECT_EQ(images[0].pixel(x, y), masked ? qRgb(0, 0, 0) : opaque(expected))
            << x << "," << y;
    });
}

TEST(IcoEncoder, EightBitImagesStoreMaskedPixelsAsBlackIndexZero)
{
    // Windows draws a masked pixel as screen XOR colour: the colour must be black.
    const QByteArray file = IcoEncoder::encode({{samplePicture(16), 8}});
    const int bitmap = int(dword(file, 6 + 12));
    const int palette = bitmap + 40;
    // The first palette entry, read without its fourth byte, must be black.
    EXPECT_EQ(dword(file, palette) & 0xffffffu, 0u);
    const int pixels = palette + 256 * 4;
    const int topLeftRow = 15; // rows run bottom-up
    // The top-left pixel is transparent, so it must hold index 0.
    EXPECT_EQ(quint8(file[pixels + topLeftRow * 16]), 0u);
}

TEST(IcoEncoder, EightBitImagesOfManyColoursUseAtMostTheirPalette)
{
    QImage picture(48, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Red and green step by 5 across 48 columns and rows, giving far more than 255
            // distinct colours, so the encoder must reduce them.
            picture.setPixel(x, y, qRgb(x * 5, y * 5, (x * y) % 256));
        }
    }
    const std::vector<QImage> images = decode(IcoEncoder::encode({{picture, 8}}));

    ASSERT_EQ(images.size(), 1u);
    std::set<QRgb> colours;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            colours.insert(images[0].pixel(x, y));
            EXPECT_EQ(qAlpha(images[0].pixel(x, y)), 255);
        }
    }
    EXPECT_LE(colours.size(), 255u);
    // At least 200 distinct colours shows the encoder reduces the colours to a full palette rather
    // than a few.
    EXPECT_GE(colours.size(), 200u);
}

TEST(IcoEncoder, KeepsImageOrderAndSizesInTheDirectory)
{
    const std::vector<QImage> images =
        decode(IcoEncoder::encode({{samplePicture(16), 8},
                                   {samplePicture(32).copy(0, 0, 32, 29), 32},
                                   {samplePicture(48), 24}}));

    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].size(), QSize(16, 16));
    // A non-square 32x29 image keeps both sides.
    EXPECT_EQ(images[1].size(), QSize(32, 29));
    EXPECT_EQ(images[2].size(), QSize(48, 48));
}

TEST(IcoEncoder, RefusesWhatAnIconCannotHold)
{
    // 16 bits per pixel, a 300x300 image and an image without an alpha channel must all be
    // refused.
    EXPECT_THROW(IcoEncoder::encode({{samplePicture(16), 16}}), PackError);
    EXPECT_THROW(IcoEncoder::encode({{QImage(300, 300, QImage::Format_ARGB32), 32}}), PackError);
    EXPECT_THROW(
        IcoEncoder::encode({{samplePicture(16).convertToFormat(QImage::Format_RGB32), 32}}),
        PackError);
}

} // namespace
