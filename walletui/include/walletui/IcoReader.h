#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

class QIODevice;

// Reading Windows icon files (ICO) that come from outside the program. Every count, offset
// and size is checked against the file, so a damaged or hostile file gives no image,
// never a crash or a read outside the data.

// One image of an icon file as the file's directory describes it.
struct IcoDirectoryEntry
{
    int width = 0;  // pixels; the stored 0 stands for 256
    int height = 0; // pixels; the stored 0 stands for 256
    int colorCount = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    quint32 bytesInResource = 0;
    quint32 imageOffset = 0;
};

// The directory and images of an icon file on a random-access device open for reading.
class IcoReader
{
public:
    explicit IcoReader(QIODevice& device) : m_device(device) {}

    // The directory; empty when the header or directory is short or lists no image.
    std::vector<IcoDirectoryEntry> ReadDirectory() const;

    // The entry's image with its transparency; a null image when the entry's data lies
    // outside the file or is no image this reader decodes.
    QImage ReadImage(const IcoDirectoryEntry& entry) const;

private:
    std::optional<QByteArray> ReadAt(qint64 offset, qint64 size) const;

    QIODevice& m_device;
};

// Decodes one image of an icon file: either a 40-byte bitmap information header whose height
// covers both masks, its colour table, the colour pixels and the transparency mask, or a PNG
// image. Uncompressed bitmaps of 1, 4, 8, 24 and 32 bits per pixel and PNG images, each up to
// 256 x 256 pixels; 32-bit bitmaps with an alpha channel use it, PNG images keep theirs.
// Anything else, and a PNG image whose header claims a larger size, gives a null image.
QImage DecodeIconImage(QByteArrayView data);

// The first entry of exactly width x height whose colour count, or 2 to the power of its
// planes x bits per pixel, equals colorCount; none when no entry matches.
std::optional<std::size_t> FindMatchingIconEntry(const std::vector<IcoDirectoryEntry>& entries,
                                                 int width, int height, int colorCount);

// The entry nearest to width x height (the sum of both sides' differences); of equally near
// entries the larger, then the one with the most bits per pixel, then the first. An entry
// of exactly that size therefore wins. None only for an empty directory.
std::optional<std::size_t> FindClosestIconEntry(const std::vector<IcoDirectoryEntry>& entries,
                                                int width, int height);

// The Pocket PC's reader: the image FindMatchingIconEntry chooses from the icon file at
// path; a null image when the path names no readable regular file or the file has no
// such image.
QImage LoadIconFromFile(const QString& path, int width, int height, int colorCount);

// The desktop's loader: the image FindClosestIconEntry chooses from the icon file at path,
// at its own size (the caller fits it to the list); a null image when the path names no
// readable regular file or the chosen entry does not decode.
QImage LoadClosestIconFromFile(const QString& path, int width, int height);
