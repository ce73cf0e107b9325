/*
 * Exercises the icon-file reader: decoding of bitmap and PNG images, the two ways of picking a
 * directory entry, loading from files on disk, and rejection of damaged input. IconFile builds
 * every icon file in memory from ImageSpec shapes, so each test knows the exact bytes it feeds in.
 * ReadOnlyImage and Directory wrap those bytes in a read-only QBuffer for IcoReader. The IcoFiles
 * fixture instead writes them to a temporary folder for the loaders that take a path. The hostile
 * tests patch single fields at their byte offsets and expect a null image, or at most an image no
 * larger than 256 pixels a side.
 */
#include "walletui/IcoReader.h"

#include "IconTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <utility>

using namespace icontest;

namespace {

// Decodes only the first directory entry, so it suits files of one image. A file whose directory
// reads as empty gives a null QImage, which the hostile tests count as rejection.
QImage ReadOnlyImage(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    const IcoReader reader(buffer);
    const std::vector<IcoDirectoryEntry> entries = reader.ReadDirectory();
    return entries.empty() ? QImage() : reader.ReadImage(entries.front());
}

// Parses the header and directory alone, without decoding any pixels, so directory fields can be
// checked apart from the image data.
std::vector<IcoDirectoryEntry> Directory(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return IcoReader(buffer).ReadDirectory();
}

QRgb Opaque(int red, int green, int blue)
{
    return qRgb(red, green, blue);
}

// A picture whose corners differ, so that a flipped or shifted image shows.
QRgb Corners(int x, int y)
{
    // The bitmap rows are stored bottom up, so a reader that skipped the flip would show red at
    // (0, 31) instead of (0, 0). A shifted image would move the blue pixel off (31, 31).
    if (x == 0 && y == 0) {
        return Opaque(255, 0, 0);
    }
    if (x == 31 && y == 31) {
        return Opaque(0, 0, 255);
    }
    return Opaque(0, 128, 0);
}

TEST(IcoDecoding, TrueColourImagesKeepTheirPixelsTopRowFirst)
{
    for (const int bits : {24, 32}) {
        ImageSpec shape;
        shape.bitsPerPixel = bits;
        // A 32-bit image without alpha values leaves transparency to the mask.
        shape.color = [bits](int x, int y) {
            // Clearing the top byte stores alpha 0 in every 32-bit pixel: red 0xFFFF0000 is
            // written as 0x00FF0000. The test expects it back as opaque red, so an all-zero alpha
            // must be read as no alpha channel at all.
            return bits == 32 ? Corners(x, y) & 0x00FFFFFFu : Corners(x, y);
        };
        // Only (5, 7) is masked, giving one pixel whose alpha must come out 0 while its neighbours
        // stay opaque.
        shape.masked = [](int x, int y) { return x == 5 && y == 7; };
        const QImage image = ReadOnlyImage(IconFile({shape}));
        ASSERT_EQ(image.size(), QSize(32, 32)) << bits;
        EXPECT_EQ(image.pixel(0, 0), Opaque(255, 0, 0)) << bits;
        EXPECT_EQ(image.pixel(31, 31), Opaque(0, 0, 255)) << bits;
        EXPECT_EQ(image.pixel(10, 3), Opaque(0, 128, 0)) << bits;
        // Without an alpha channel the mask decides.
        EXPECT_EQ(qAlpha(image.pixel(5, 7)), 0) << bits;
    }
}

TEST(IcoDecoding, AnAlphaChannelWinsOverTheMask)
{
    ImageSpec shape;
    shape.bitsPerPixel = 32;
    // The left half is opaque and the right half fully transparent, with every pixel masked. If
    // the mask were applied, (3, 3) would come out clear, so the expected opaque pixel shows the
    // alpha channel is used instead.
    shape.color = [](int x, int) { return x < 16 ? qRgba(10, 20, 30, 255) : qRgba(0, 0, 0, 0); };
    shape.masked = [](int, int) { return true; };
    const QImage image = ReadOnlyImage(IconFile({shape}));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(3, 3), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(image.pixel(20, 3)), 0);
}

TEST(IcoDecoding, PaletteImagesOfEveryDepthReadTheirColourTable)
{
    for (const int bits : {1, 4, 8}) {
        // At 13 by 5 the rows are no multiple of 32 bits. At 1, 4 and 8 bits the colour rows take
        // 13, 52 and 104 bits, padded to 4, 8 and 16 bytes, and each mask row is padded to 4
        // bytes, so the reader must skip that padding.
        for (const QSize size : {QSize(16, 16), QSize(13, 5)}) {
            ImageSpec shape;
            shape.width = size.width();
            shape.height = size.height();
            shape.bitsPerPixel = bits;
            // Every column divisible by 3 is black (palette index 0) and the rest use index 1.
            // Pixels (0, 2) and (2, 2) below check both indices.
            shape.color = [](int x, int) { return x % 3 == 0 ? Opaque(0, 0, 0) : Opaque(1, 2, 3); };
            shape.masked = [](int x, int y) { return x == 1 && y == 0; };
            const QImage image = ReadOnlyImage(IconFile({shape}));
            ASSERT_EQ(image.size(), size) << bits;
            EXPECT_EQ(image.pixel(0, 2), Opaque(0, 0, 0)) << bits;
            EXPECT_EQ(image.pixel(2, 2), Opaque(1, 2, 3)) << bits;
            // For both sizes the last column, 15 or 12, is divisible by 3 and so black. This pixel
            // sits in the first stored row, which tests the bottom-up order together with the
            // padding.
            EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1),
                      (size.width() - 1) % 3 == 0 ? Opaque(0, 0, 0) : Opaque(1, 2, 3))
                << bits;
            EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0) << bits;
        }
    }
}

// Builds a directory entry with no file behind it, for the selection functions, which are given
// only these fields.
IcoDirectoryEntry Entry(int width, int height, int colorCount, int planes, int bits)
{
    IcoDirectoryEntry entry;
    entry.width = width;
    entry.height = height;
    entry.colorCount = colorCount;
    entry.planes = planes;
    entry.bitsPerPixel = bits;
    return entry;
}

// Going by these cases, an entry must be 32 by 32 exactly. Its colour count can match either
// through the colour count byte or as two to the power of planes times bits modulo 256, where a
// power of 32 or more gives 0. For example, 1 × 264 = 264, which modulo 256 is 8, and 2^8 = 256
// matches. 32 bits give 0, which matches a wanted 0 even though the byte says 5.
TEST(IcoSelection, ThePocketPcTakesTheFirstEntryOfTheSizeAndColourCount)
{
    struct Case
    {
        const char* what;
        std::vector<IcoDirectoryEntry> entries;
        int colorCount;
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {"8 bits stand for 256 colours", {Entry(32, 32, 0, 1, 32), Entry(32, 32, 0, 1, 8)}, 256, 1},
        {"16 colours are not 256", {Entry(32, 32, 16, 1, 4)}, 256, std::nullopt},
        {"32 bits are not 256 colours", {Entry(32, 32, 0, 1, 32)}, 256, std::nullopt},
        {"the colour count byte matches by itself", {Entry(32, 32, 16, 0, 0)}, 16, 0},
        {"another size is no match",
         {Entry(48, 48, 0, 1, 8), Entry(16, 16, 0, 1, 8)},
         256,
         std::nullopt},
        {"width and height both count", {Entry(32, 16, 0, 1, 8), Entry(32, 32, 0, 1, 8)}, 256, 1},
        {"the first of two matches", {Entry(32, 32, 0, 1, 8), Entry(32, 32, 0, 2, 4)}, 256, 0},
        {"planes times bits, modulo 256", {Entry(32, 32, 0, 1, 264)}, 256, 0},
        {"a power of 32 or more counts as 0", {Entry(32, 32, 5, 1, 32)}, 0, 0},
        {"an empty directory", {}, 256, std::nullopt},
    };
    // chosen is the expected directory index, or nullopt when no entry qualifies.
    for (const Case& c : cases) {
        EXPECT_EQ(FindMatchingIconEntry(c.entries, 32, 32, c.colorCount), c.chosen) << c.what;
    }
}

TEST(IcoSelection, TheDesktopTakesTheDeepestEntryOfTheNearestSize)
{
    // Indices 2 and 4 are identical 32-pixel true-colour entries, so the expected 2 shows that the
    // first of equally deep entries wins. Index 3 at 8 bits and index 1 at 4 bits lose on depth.
    const std::vector<IcoDirectoryEntry> entries = {
        Entry(16, 16, 0, 1, 32), Entry(32, 32, 16, 1, 4), Entry(32, 32, 0, 1, 32),
        Entry(32, 32, 0, 1, 8),  Entry(32, 32, 0, 1, 32), Entry(256, 256, 0, 1, 32)};
    EXPECT_EQ(FindClosestIconEntry(entries, 32, 32), 2u);
    EXPECT_EQ(FindClosestIconEntry(entries, 16, 16), 0u);
    EXPECT_EQ(FindClosestIconEntry(entries, 256, 256), 5u);
    // 48 is 16 away from 32 and 208 from 256. 24 is 8 away from both 16 and 32, and the larger
    // side is taken.
    EXPECT_EQ(FindClosestIconEntry(entries, 48, 48), 2u) << "nearer than 256";
    EXPECT_EQ(FindClosestIconEntry(entries, 24, 24), 2u) << "of equally near, the larger";
    // 200 is 56 away from 256 and 168 away from 32.
    EXPECT_EQ(FindClosestIconEntry(entries, 200, 200), 5u);
    // With no nearer entry, a larger one is still taken rather than nothing.
    EXPECT_EQ(FindClosestIconEntry({Entry(48, 48, 0, 1, 8)}, 16, 16), 0u);
    EXPECT_EQ(FindClosestIconEntry({}, 32, 32), std::nullopt);
}

TEST(IcoDirectory, AStoredZeroSideStandsFor256)
{
    QByteArray file = IconFile({ImageSpec{}});
    // Offsets 6 and 7 are the width and height bytes of the first directory entry. A byte holds at
    // most 255, so 0 is read as 256. The bitmap itself stays 32 by 32, since only the directory is
    // read here.
    file[6] = 0;
    file[7] = 0;
    const std::vector<IcoDirectoryEntry> entries = Directory(file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].width, 256);
    EXPECT_EQ(entries[0].height, 256);
    EXPECT_EQ(entries[0].bitsPerPixel, 8);
}

// Gives each test a temporary folder that is removed with the fixture, for the loaders that take a
// path.
class IcoFiles : public testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(IcoFiles, LoadsTheImageTheEditionChooses)
{
    ImageSpec small;
    small.width = small.height = 16;
    ImageSpec sixteenColours;
    sixteenColours.bitsPerPixel = 4;
    sixteenColours.color = [](int, int) { return Opaque(0, 0, 255); };
    ImageSpec palette;
    palette.color = [](int, int) { return Opaque(0, 255, 0); };
    ImageSpec trueColour;
    trueColour.bitsPerPixel = 32;
    trueColour.color = [](int, int) { return qRgba(255, 255, 0, 255); };
    // In directory order the file holds a red 16-pixel bitmap, a blue 4-bit image, a green 8-bit
    // image and a yellow 32-bit image, the last three 32 pixels wide.
    const QString path = Write("mixed.ico", IconFile({small, sixteenColours, palette, trueColour}));

    // A count of 256 colours matches the 8-bit entry and 16 colours the 4-bit one. The closest
    // search takes the deepest 32-pixel entry, the 32-bit one.
    EXPECT_EQ(LoadIconFromFile(path, 32, 32, 256).pixel(4, 4), Opaque(0, 255, 0));
    EXPECT_EQ(LoadIconFromFile(path, 32, 32, 16).pixel(4, 4), Opaque(0, 0, 255));
    EXPECT_EQ(LoadClosestIconFromFile(path, 32, 32).pixel(4, 4), qRgba(255, 255, 0, 255));
    EXPECT_EQ(LoadIconFromFile(path, 16, 16, 256).size(), QSize(16, 16));
}

// The usual form of today's icons: large images stored as PNG inside the icon file.
TEST_F(IcoFiles, PngCompressedImagesOfThirtyTwoAndTwoHundredFiftySixPixelsAreRead)
{
    ImageSpec small;
    small.width = small.height = 16;
    small.color = [](int, int) { return Opaque(0, 0, 255); };
    std::vector<ImageSpec> images = {small};
    for (const int side : {32, 256}) {
        ImageSpec png;
        png.width = png.height = side;
        png.pngCompressed = true;
        png.color = [side](int x, int y) {
            // Alpha 200 checks that partial transparency in the PNG survives decoding. The green
            // value differs by side, so the two images cannot be mixed up.
            return x == 0 && y == 0 ? Opaque(255, 0, 0) : qRgba(0, side == 32 ? 128 : 64, 0, 200);
        };
        png.masked = [side](int x, int y) { return x == side - 1 && y == side - 1; };
        images.push_back(png);
    }
    const QString path = Write("modern.ico", IconFile(images));
    // Read from fresh bytes rather than the written file. The 256-pixel entry's size bytes hold
    // 256 & 0xFF = 0, which reads back as 256.
    const std::vector<IcoDirectoryEntry> entries = Directory(IconFile(images));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].width, 256);

    for (const int side : {32, 256}) {
        SCOPED_TRACE(side);
        const QImage image = LoadClosestIconFromFile(path, side, side);
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.pixel(0, 0), Opaque(255, 0, 0));
        EXPECT_EQ(image.pixel(side / 2, 3), qRgba(0, side == 32 ? 128 : 64, 0, 200));
        // PngBytes clears the masked corner itself, since a PNG image carries no separate mask.
        EXPECT_EQ(qAlpha(image.pixel(side - 1, side - 1)), 0);
    }
    // The nearest image to a 48-pixel list is the 32-pixel one; the small one stays a bitmap.
    EXPECT_EQ(LoadClosestIconFromFile(path, 48, 48).size(), QSize(32, 32));
    // Exactly 16 selects the bitmap, whose blue fill tells it apart from the PNG images.
    EXPECT_EQ(LoadClosestIconFromFile(path, 16, 16).pixel(4, 4), Opaque(0, 0, 255));
}

TEST_F(IcoFiles, OnlyThePocketPcReaderInsistsOnTheWantedSizeAndColours)
{
    ImageSpec large;
    large.width = large.height = 48;
    ImageSpec sixteenColours;
    sixteenColours.bitsPerPixel = 4;
    const QString onlyLarge = Write("large.ico", IconFile({large}));
    const QString onlySixteenColours = Write("sixteen.ico", IconFile({sixteenColours}));

    // With no 32-pixel entry, or none with 256 colours, the matching loader gives a null image.
    // The closest loader still returns the 48-pixel or 16-colour image.
    EXPECT_TRUE(LoadIconFromFile(onlyLarge, 32, 32, 256).isNull());
    EXPECT_EQ(LoadClosestIconFromFile(onlyLarge, 32, 32).size(), QSize(48, 48));
    EXPECT_TRUE(LoadIconFromFile(onlySixteenColours, 32, 32, 256).isNull());
    EXPECT_FALSE(LoadClosestIconFromFile(onlySixteenColours, 32, 32).isNull());
}

TEST_F(IcoFiles, WhatIsNoRegularFileGivesNoImageAndDoesNotBlock)
{
    const QString pipe = folder.filePath("pipe.ico");
    // Opening a FIFO for reading blocks until a writer appears. The test would hang if the loaders
    // opened this path instead of refusing it as no regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.ico"));
    const QString missing = folder.filePath("missing.ico");
    // A real icon file's path followed by a NUL and more text. Cut at the NUL it would name a.ico,
    // so an image here would mean the path had been truncated.
    const QString withZero = Write("a.ico", IconFile({ImageSpec{}})) + QChar(u'\0') + "x";
    for (const QString& path :
         {pipe, folder.filePath("folder.ico"), missing, withZero, QString()}) {
        EXPECT_TRUE(LoadIconFromFile(path, 32, 32, 256).isNull()) << path.toStdString();
        EXPECT_TRUE(LoadClosestIconFromFile(path, 32, 32).isNull()) << path.toStdString();
    }
}

// Hostile files: none may crash, read outside the data or give an image it does not hold.

TEST(IcoHostileFiles, EveryTruncationOfAFileGivesNoImage)
{
    ImageSpec shape;
    shape.bitsPerPixel = 8;
    const QByteArray file = IconFile({shape});
    ASSERT_FALSE(ReadOnlyImage(file).isNull());
    // Every prefix, from empty up to one byte short, must fail. The check above shows the whole
    // file does decode, so each failure comes from the cut.
    for (qsizetype length = 0; length < file.size(); ++length) {
        EXPECT_TRUE(ReadOnlyImage(file.left(length)).isNull()) << length;
    }
}

TEST(IcoHostileFiles, AbsurdDirectoryValuesGiveNoImage)
{
    // The one directory entry lies at 6: its image size at 14, its offset at 18.
    struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"65535 images in a short file", [](QByteArray& file) { PutWord(file, 4, 0xFFFF); }},
        {"no images", [](QByteArray& file) { PutWord(file, 4, 0); }},
        {"an image far past the end", [](QByteArray& file) { PutDword(file, 18, 0xFFFFFFFF); }},
        {"an image size past the end", [](QByteArray& file) { PutDword(file, 14, 0xFFFFFFFF); }},
        {"an image one byte longer than the file",
         [](QByteArray& file) { PutDword(file, 14, static_cast<quint32>(file.size() - 22 + 1)); }},
        {"an offset and size that wrap around 32 bits",
         [](QByteArray& file) {
             // 0xFFFFFF00 + 0x200 is 0x100000100, so a 32-bit sum would land at 0x100, inside the
             // file. The test expects the pair to be rejected all the same.
             PutDword(file, 14, 0x200);
             PutDword(file, 18, 0xFFFFFF00);
         }},
        {"an empty image", [](QByteArray& file) { PutDword(file, 14, 0); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of a valid one-image file, so the damage from one case
        // never carries into the next.
        QByteArray file = IconFile({ImageSpec{}});
        c.damage(file);
        EXPECT_TRUE(ReadOnlyImage(file).isNull()) << c.what;
    }
}

TEST(IcoHostileFiles, AbsurdBitmapHeadersGiveNoImage)
{
    struct Case
    {
        const char* what;
        int offset; // in the bitmap header
        quint32 value;
        bool word;
    };
    const Case cases[] = {
        {"header size 0", 0, 0, false},
        {"a larger header", 0, 124, false},
        {"width 0", 4, 0, false},
        {"negative width", 4, 0xFFFFFFFF, false},
        {"width 257", 4, 257, false},
        {"huge width", 4, 0x7FFFFFFF, false},
        {"height 0", 8, 0, false},
        {"height of one row for both masks", 8, 1, false},
        {"negative height", 8, static_cast<quint32>(-64), false},
        {"huge height", 8, 0x7FFFFFFF, false},
        {"height 514", 8, 1028, false},
        {"height beyond the data", 8, 66, false},
        {"no planes", 12, 0, true},
        {"two planes", 12, 2, true},
        {"0 bits", 14, 0, true},
        {"2 bits", 14, 2, true},
        {"16 bits", 14, 16, true},
        {"33 bits", 14, 33, true},
        {"65535 bits", 14, 0xFFFF, true},
        {"run-length compression", 16, 1, false},
        {"bit-field compression", 16, 3, false},
    };
    const QByteArray valid = IconFile({ImageSpec{}});
    // The bitmap header starts right after the 6-byte file header and the 16-byte entry; within
    // it, width sits at 4, height at 8, planes at 12, bits at 14 and compression at 16. The stored
    // height counts colour and mask rows together, so the valid 32-pixel image stores 64. A height
    // of 1 leaves no whole row for each, 1028 means 514 rows, and 66 means 33 rows, more than the
    // data holds.
    const int header = 22;
    for (const Case& c : cases) {
        QByteArray file = valid;
        if (c.word) {
            // Planes and bits are 16-bit fields, so a word is written to leave the next field
            // unchanged.
            PutWord(file, header + c.offset, static_cast<quint16>(c.value));
        } else {
            PutDword(file, header + c.offset, c.value);
        }
        EXPECT_TRUE(ReadOnlyImage(file).isNull()) << c.what;
    }
}

TEST(IcoHostileFiles, ADamagedOrOversizedPngImageGivesNoImage)
{
    // The image data starts after the header and one directory entry.
    constexpr int kImageStart = 22;
    // Only the first 8 bytes become the PNG signature and the rest is still bitmap data, so the
    // decoder sees a PNG that fails to parse.
    QByteArray signatureOnly = IconFile({ImageSpec{}});
    signatureOnly.replace(kImageStart, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));

    ImageSpec large;
    large.width = large.height = 512;
    large.pngCompressed = true;
    // 512 & 0xFF is 0, so the directory says 256 while the PNG holds 512 pixels a side.
    const QByteArray oversized = IconFile({large});

    ImageSpec whole;
    whole.pngCompressed = true;
    const QByteArray valid = IconFile({whole});
    ASSERT_FALSE(ReadOnlyImage(valid).isNull());
    // The directory still gives the whole length: the image runs past the file's end.
    const QByteArray pastTheEnd = valid.left(valid.size() - 20);
    // The directory agrees with the shorter image, which lacks its last chunks.
    QByteArray cutShort = pastTheEnd;
    // The entry's size at 14 is set to the bytes left after the image start. The directory is then
    // consistent, and only the PNG itself is incomplete.
    PutDword(cutShort, 14, static_cast<quint32>(cutShort.size() - kImageStart));
    // A header that lies about the size the compressed rows hold.
    QByteArray lyingHeader = valid;
    // Offset 16 in a PNG is the width field of its IHDR chunk, after the 8-byte signature, the
    // 4-byte length and the 4-byte chunk type. On a little-endian machine, the big-endian
    // conversion makes PutDword's bytes read 200 in PNG's big-endian order.
    PutDword(lyingHeader, kImageStart + 16, qToBigEndian<quint32>(200));

    for (const auto& [what, file] :
         {std::pair{"signature only", signatureOnly}, std::pair{"512 pixels", oversized},
          std::pair{"past the end", pastTheEnd}, std::pair{"cut short", cutShort},
          std::pair{"lying header", lyingHeader}}) {
        EXPECT_TRUE(ReadOnlyImage(file).isNull()) << what;
        // Each file is also handed straight to DecodeIconImage from the image start, so the
        // decoder is checked without the directory's size checks in front of it.
        EXPECT_TRUE(DecodeIconImage(QByteArrayView(file).sliced(kImageStart)).isNull()) << what;
    }
}

TEST(IcoHostileFiles, RandomDamageNeverGivesMoreThanTheFileCanHold)
{
    ImageSpec small;
    small.width = small.height = 16;
    small.bitsPerPixel = 4;
    ImageSpec large;
    large.bitsPerPixel = 32;
    large.color = [](int x, int y) { return qRgba(x * 8, y * 8, 7, 200); };
    // A 4-bit and a 32-bit image, so the damage can hit the palette, colour rows, mask rows or
    // either directory entry.
    const QByteArray valid = IconFile({small, large});
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20060109);
    std::uniform_int_distribution<int> position(0, static_cast<int>(valid.size()) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> damage(1, 8);
    for (int round = 0; round < 3000; ++round) {
        QByteArray file = valid;
        // Between 1 and 8 random bytes are overwritten each round, anywhere in the file, including
        // the header and directory.
        for (int count = damage(random); count > 0; --count) {
            file[position(random)] = static_cast<char>(byte(random));
        }
        QBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const IcoReader reader(buffer);
        for (const IcoDirectoryEntry& entry : reader.ReadDirectory()) {
            const QImage image = reader.ReadImage(entry);
            // Damage may still leave a decodable image. The test accepts any image within 256
            // pixels a side and rules out only a larger one.
            EXPECT_TRUE(image.isNull() || (image.width() <= 256 && image.height() <= 256));
        }
    }
}

} // namespace
