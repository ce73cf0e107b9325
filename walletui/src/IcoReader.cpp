/*
 * Reads icon images from ICO files. IcoReader reads the directory and the entries' image bytes
 * through its device, and it bounds-checks each read against the device size. DecodeIconImage
 * turns an entry's bytes into an ARGB32 image, either from an embedded PNG or from a bitmap with
 * an AND mask. The loaders open the path as a regular file only, read the whole directory, let a
 * chooser pick one entry, either an exact size-and-colour match or the closest size, and then
 * decode just that entry. Each failure gives a null QImage.
 */
#include "walletui/IcoReader.h"

#include "platform/UniqueFd.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <tuple>

namespace {

constexpr qint64 kHeaderSize = 6;
constexpr qint64 kDirectoryEntrySize = 16;
constexpr int kBitmapInfoHeaderSize = 40;
// Entries and images wider or taller than this are refused.
constexpr int kLargestIconSide = 256;
// A PNG image starts with its signature, then its IHDR chunk: length, type, width, height.
constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Offsets count from the start of the image data: the 8-byte signature, the 4-byte length, then
// the chunk type at 12 and the big-endian sizes at 16 and 20.
constexpr qint64 kPngChunkTypeOffset = 12;
constexpr qint64 kPngWidthOffset = 16;
constexpr qint64 kPngHeightOffset = 20;
constexpr qint64 kPngHeaderSize = 24;
// Far above the largest image this reader decodes (a 256 x 256 x 32 bitmap with its mask).
constexpr quint32 kLargestImageBytes = 1024 * 1024;

quint16 Word(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.data() + offset);
}

quint32 Dword(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

qint32 Long(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.data() + offset);
}

// A stored side of 0 stands for 256, since one byte holds at most 255.
int SideOf(quint8 stored)
{
    return stored == 0 ? kLargestIconSide : stored;
}

qint64 BitsOf(const IcoDirectoryEntry& entry)
{
    // Widened to 64 bits so that the product of two 16-bit fields cannot overflow.
    return qint64{entry.planes} * qint64{entry.bitsPerPixel};
}

// The colour count an entry's depth stands for: 2 to the power of its bits, 0 from 32 on.
int ColorsOfDepth(const IcoDirectoryEntry& entry)
{
    const qint64 bits = BitsOf(entry) % 256;
    return bits >= 32 ? 0 : static_cast<int>(1LL << bits);
}

bool HasSize(const IcoDirectoryEntry& entry, int width, int height)
{
    return entry.width == width && entry.height == height;
}

// Bytes of one bitmap row: whole 32-bit words.
qint64 RowBytes(qint64 bitsPerPixel, qint64 width)
{
    // Rows are padded to whole 32-bit words; 4 bits per pixel over 17 pixels are 68 bits, (68 +
    // 31) / 32 = 3 words, 12 bytes.
    return (bitsPerPixel * width + 31) / 32 * 4;
}

// The bitmap header of an icon image, checked.
struct IconBitmap
{
    int width = 0;
    // The header's height covers the colour rows and the mask rows together.
    int height = 0; // of one mask: half the header's height
    int bitsPerPixel = 0;
    // The colour table follows straight after the 40-byte header.
    qint64 colorTableOffset = kBitmapInfoHeaderSize;
    qint64 colorOffset = 0;
    qint64 colorRowBytes = 0;
    qint64 maskOffset = 0;
    qint64 maskRowBytes = 0;
};

// For 32 x 32 at 8 bits (header height 64): 256 table entries put colours at 40 + 1024 = 1064, 32
// rows of 32 bytes put the mask at 2088, and 32 mask rows of 4 bytes need 2216 bytes in all.
std::optional<IconBitmap> ReadBitmapHeader(QByteArrayView data)
{
    if (data.size() < kBitmapInfoHeaderSize || Dword(data, 0) != kBitmapInfoHeaderSize) {
        return std::nullopt;
    }
    IconBitmap bitmap;
    bitmap.width = Long(data, 4);
    const qint32 bothMasksHeight = Long(data, 8);
    const quint16 planes = Word(data, 12);
    bitmap.bitsPerPixel = Word(data, 14);
    const quint32 compression = Dword(data, 16);
    bitmap.height = bothMasksHeight / 2;
    const bool knownDepth = bitmap.bitsPerPixel == 1 || bitmap.bitsPerPixel == 4 ||
                            bitmap.bitsPerPixel == 8 || bitmap.bitsPerPixel == 24 ||
                            bitmap.bitsPerPixel == 32;
    // Only uncompressed single-plane images of the listed depths and of sides 1 to 256 are
    // decoded; everything else yields no header.
    if (bitmap.width < 1 || bitmap.width > kLargestIconSide || bitmap.height < 1 ||
        bitmap.height > kLargestIconSide || planes != 1 || compression != 0 || !knownDepth) {
        return std::nullopt;
    }
    // Depths below 24 use a palette of 2^bits four-byte entries; 24 and 32 bits store colours
    // directly.
    const qint64 colorTableEntries = bitmap.bitsPerPixel < 24 ? 1LL << bitmap.bitsPerPixel : 0;
    bitmap.colorOffset = bitmap.colorTableOffset + 4 * colorTableEntries;
    bitmap.colorRowBytes = RowBytes(bitmap.bitsPerPixel, bitmap.width);
    bitmap.maskOffset = bitmap.colorOffset + bitmap.colorRowBytes * bitmap.height;
    bitmap.maskRowBytes = RowBytes(1, bitmap.width);
    // Every offset that DecodeIconImage later reads through raw pointers lies below this bound, so
    // a short image is refused here rather than read past its end.
    if (bitmap.maskOffset + bitmap.maskRowBytes * bitmap.height > data.size()) {
        return std::nullopt;
    }
    return bitmap;
}

// The index of pixel x in a row of 1, 4 or 8 bits per pixel, most significant bits first.
int PaletteIndex(const uchar* row, int x, int bitsPerPixel)
{
    // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, so it is the low nibble.
    const int bitOffset = x * bitsPerPixel;
    const int shift = 8 - bitsPerPixel - bitOffset % 8;
    return (row[bitOffset / 8] >> shift) & ((1 << bitsPerPixel) - 1);
}

QRgb ColorAt(QByteArrayView data, const IconBitmap& bitmap, const uchar* row, int x)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    switch (bitmap.bitsPerPixel) {
    case 24:
        // Pixels are stored blue, green, red, then alpha at 32 bits.
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32:
        return qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
    default: {
        // The index is below 2^bits, so the entry stays inside the colour table that
        // ReadBitmapHeader counted.
        const uchar* entry =
            bytes + bitmap.colorTableOffset + 4 * PaletteIndex(row, x, bitmap.bitsPerPixel);
        return qRgb(entry[2], entry[1], entry[0]);
    }
    }
}

bool IsPngImage(QByteArrayView data)
{
    return data.startsWith(kPngSignature);
}

// A PNG-compressed icon image, its size checked before anything is decompressed.
QImage DecodePngImage(QByteArrayView data)
{
    // The IHDR sizes are checked before anything is decompressed, so a PNG claiming a huge size is
    // never decoded.
    if (data.size() < kPngHeaderSize ||
        data.sliced(kPngChunkTypeOffset, 4) != QByteArrayView("IHDR")) {
        return {};
    }
    const quint32 width = qFromBigEndian<quint32>(data.data() + kPngWidthOffset);
    const quint32 height = qFromBigEndian<quint32>(data.data() + kPngHeightOffset);
    if (width < 1 || width > kLargestIconSide || height < 1 || height > kLargestIconSide) {
        return {};
    }
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    // QBuffer needs a QByteArray, so the bytes are copied.
    QByteArray bytes = data.toByteArray();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer, "png");
    // QImageReader reads the size from the header alone; a size that disagrees with IHDR stops
    // decoding here.
    if (reader.size() != size) {
        return {};
    }
    const QImage image = reader.read();
    if (image.size() != size) {
        return {};
    }
    // The same format as decoded bitmaps, so callers get one pixel format from either kind of
    // image.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A 32-bit image whose alpha bytes are all zero leaves its transparency to the mask.
bool UsesAlphaChannel(QByteArrayView data, const IconBitmap& bitmap)
{
    if (bitmap.bitsPerPixel != 32) {
        return false;
    }
    // Walks the fourth byte of every colour pixel; a single nonzero alpha makes the alpha channel
    // the source of transparency instead of the mask.
    for (qint64 offset = bitmap.colorOffset + 3; offset < bitmap.maskOffset; offset += 4) {
        if (data[offset] != 0) {
            return true;
        }
    }
    return false;
}

// Opens path for reading only when it is a regular file: a pipe or device named like an
// icon file could block or never end.
bool OpenRegularFile(const QString& path, QFile& file)
{
    // An embedded NUL would cut the name short when it is passed to open().
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        return false;
    }
    // O_NONBLOCK keeps open() from waiting on a FIFO that has no writer, so the stat check can
    // reject it.
    platform::UniqueFd descriptor(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    if (!descriptor.isValid() || ::fstat(descriptor.get(), &status) != 0 ||
        !S_ISREG(status.st_mode) ||
        !file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return false;
    }
    // Releasing only after QFile took the descriptor keeps it from being closed twice.
    descriptor.release(); // the file closes it now
    return true;
}

using EntryChooser =
    std::function<std::optional<std::size_t>(const std::vector<IcoDirectoryEntry>&)>;

QImage LoadChosenImage(const QString& path, const EntryChooser& choose)
{
    QFile file;
    if (!OpenRegularFile(path, file)) {
        return {};
    }
    const IcoReader reader(file);
    const std::vector<IcoDirectoryEntry> entries = reader.ReadDirectory();
    const std::optional<std::size_t> chosen = choose(entries);
    // Only the chosen entry's image is read and decoded.
    return chosen ? reader.ReadImage(entries[*chosen]) : QImage();
}

} // namespace

std::vector<IcoDirectoryEntry> IcoReader::ReadDirectory() const
{
    const std::optional<QByteArray> header = ReadAt(0, kHeaderSize);
    if (!header) {
        return {};
    }
    // The entry count is the word at offset 4 of the header.
    const int count = Word(*header, 4);
    // The whole directory must fit in the file, or nothing is returned.
    const std::optional<QByteArray> file = ReadAt(0, kHeaderSize + count * kDirectoryEntrySize);
    if (count == 0 || !file) {
        return {};
    }
    std::vector<IcoDirectoryEntry> entries;
    entries.reserve(count);
    for (int index = 0; index < count; ++index) {
        const QByteArrayView stored =
            QByteArrayView(*file).sliced(kHeaderSize + index * kDirectoryEntrySize);
        IcoDirectoryEntry entry;
        // The stored fields are bytes 0 to 2 and the little-endian words and dwords from offset 4,
        // per 16-byte entry.
        entry.width = SideOf(static_cast<quint8>(stored[0]));
        entry.height = SideOf(static_cast<quint8>(stored[1]));
        entry.colorCount = static_cast<quint8>(stored[2]);
        entry.planes = Word(stored, 4);
        entry.bitsPerPixel = Word(stored, 6);
        entry.bytesInResource = Dword(stored, 8);
        entry.imageOffset = Dword(stored, 12);
        entries.push_back(entry);
    }
    return entries;
}

QImage IcoReader::ReadImage(const IcoDirectoryEntry& entry) const
{
    // Caps the read before any memory is taken for it.
    if (entry.bytesInResource > kLargestImageBytes) {
        return {};
    }
    // The image's offset and size come from the directory; ReadAt refuses any range outside the
    // file.
    const std::optional<QByteArray> data = ReadAt(entry.imageOffset, entry.bytesInResource);
    return data ? DecodeIconImage(*data) : QImage();
}

std::optional<QByteArray> IcoReader::ReadAt(qint64 offset, qint64 size) const
{
    const qint64 available = m_device.size();
    // Compares size with available - offset instead of adding them, so a huge offset plus size
    // cannot overflow.
    if (offset < 0 || size < 0 || offset > available || size > available - offset ||
        !m_device.seek(offset)) {
        return std::nullopt;
    }
    QByteArray bytes = m_device.read(size);
    // A short read is a failure, never a partial image.
    if (bytes.size() != size) {
        return std::nullopt;
    }
    return bytes;
}

QImage DecodeIconImage(QByteArrayView data)
{
    // PNG data is recognised by its signature; any other data must be a bitmap.
    if (IsPngImage(data)) {
        return DecodePngImage(data);
    }
    const std::optional<IconBitmap> bitmap = ReadBitmapHeader(data);
    if (!bitmap) {
        return {};
    }
    // Decided once for the whole image.
    const bool alphaChannel = UsesAlphaChannel(data, *bitmap);
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    QImage image(bitmap->width, bitmap->height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < bitmap->height; ++y) {
        // Rows are stored bottom up.
        const qint64 storedRow = bitmap->height - 1 - y;
        const uchar* colorRow = bytes + bitmap->colorOffset + storedRow * bitmap->colorRowBytes;
        const uchar* maskRow = bytes + bitmap->maskOffset + storedRow * bitmap->maskRowBytes;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap->width; ++x) {
            const QRgb color = ColorAt(data, *bitmap, colorRow, x);
            if (alphaChannel) {
                line[x] = color;
            } else {
                // A set mask bit makes the pixel transparent; a clear one keeps the colour and
                // forces it opaque, since bitmap colours without an alpha channel carry no alpha
                // of their own.
                const bool transparent = PaletteIndex(maskRow, x, 1) != 0;
                line[x] = transparent ? qRgba(0, 0, 0, 0) : (color | 0xFF000000u);
            }
        }
    }
    return image;
}

std::optional<std::size_t> FindMatchingIconEntry(const std::vector<IcoDirectoryEntry>& entries,
                                                 int width, int height, int colorCount)
{
    // The first entry that matches is returned, so a duplicate later in the directory is never
    // chosen.
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const IcoDirectoryEntry& entry = entries[index];
        if (HasSize(entry, width, height) &&
            (entry.colorCount == colorCount || ColorsOfDepth(entry) == colorCount)) {
            return index;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindClosestIconEntry(const std::vector<IcoDirectoryEntry>& entries,
                                                int width, int height)
{
    // Nearest in size first; between equally near sizes the larger, which scales down
    // without blur; then the deepest; then the first.
    const auto rank = [width, height](const IcoDirectoryEntry& entry) {
        // For a 32 x 32 request, 24 x 24 and 40 x 40 both lie 16 away; 40 x 40 ranks first through
        // its larger sum, -80 against -48.
        const qint64 distance =
            qAbs(qint64{entry.width} - width) + qAbs(qint64{entry.height} - height);
        return std::tuple(distance, -(qint64{entry.width} + entry.height), -BitsOf(entry));
    };
    std::optional<std::size_t> closest;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // A strict comparison keeps the earlier entry when ranks tie; an empty directory gives no
        // entry.
        if (!closest || rank(entries[index]) < rank(entries[*closest])) {
            closest = index;
        }
    }
    return closest;
}

QImage LoadIconFromFile(const QString& path, int width, int height, int colorCount)
{
    // The chooser runs within the call, so capturing the arguments by reference is enough.
    return LoadChosenImage(path, [&](const std::vector<IcoDirectoryEntry>& entries) {
        return FindMatchingIconEntry(entries, width, height, colorCount);
    });
}

QImage LoadClosestIconFromFile(const QString& path, int width, int height)
{
    return LoadChosenImage(path, [&](const std::vector<IcoDirectoryEntry>& entries) {
        return FindClosestIconEntry(entries, width, height);
    });
}
