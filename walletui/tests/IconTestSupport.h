#pragma once

// Icon files made in code for the icon tests, the icon library loaded as the programs load
// it, and the settings the image lists read.

#include "platform/ScreenMetrics.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/AppSettings.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace icontest {

// One image of an icon file: its size and depth, the pixel colours (0xAARRGGBB; palette
// images hold black and one other colour) and whether the mask hides a pixel. The directory fields
// may be set apart from the bitmap to describe a lying file.
struct ImageSpec
{
    int width = 32;
    int height = 32;
    int bitsPerPixel = 8;
    std::function<QRgb(int x, int y)> color = [](int, int) { return 0xFFFF0000u; };
    std::function<bool(int x, int y)> masked = [](int, int) { return false; };
    int directoryColorCount = -1; // -1: from the depth (0 for 256 colours or more)
    int directoryPlanes = 1;
    int directoryBitsPerPixel = -1; // -1: the bitmap's
    bool pngCompressed = false;     // a 32-bit PNG image in place of the bitmap
};

inline void PutWord(QByteArray& bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline void PutDword(QByteArray& bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// The colour other than black of a palette image; black when there is none.
inline QRgb PaletteColor(const ImageSpec& shape)
{
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            if ((shape.color(x, y) & 0xFFFFFFu) != 0) {
                return shape.color(x, y);
            }
        }
    }
    return 0;
}

// The bitmap of one image: header, palette, colour rows and mask rows, bottom up. Palette
// images hold black at index 0 and their other colour at every further index; their pixels
// use index 1 or 0.
inline QByteArray ImageBytes(const ImageSpec& shape)
{
    const int bits = shape.bitsPerPixel;
    const int paletteEntries = bits < 24 ? 1 << bits : 0;
    const int colorRowBytes = (bits * shape.width + 31) / 32 * 4;
    const int maskRowBytes = (shape.width + 31) / 32 * 4;
    const int colorOffset = 40 + 4 * paletteEntries;
    QByteArray bytes(colorOffset + (colorRowBytes + maskRowBytes) * shape.height, '\0');
    PutDword(bytes, 0, 40);
    PutDword(bytes, 4, static_cast<quint32>(shape.width));
    PutDword(bytes, 8, static_cast<quint32>(shape.height * 2));
    PutWord(bytes, 12, 1);
    PutWord(bytes, 14, static_cast<quint16>(bits));
    const QRgb paletteColor = PaletteColor(shape);
    for (int entry = 1; entry < paletteEntries; ++entry) {
        bytes[40 + 4 * entry] = static_cast<char>(qBlue(paletteColor));
        bytes[40 + 4 * entry + 1] = static_cast<char>(qGreen(paletteColor));
        bytes[40 + 4 * entry + 2] = static_cast<char>(qRed(paletteColor));
    }
    for (int y = 0; y < shape.height; ++y) {
        const int row = shape.height - 1 - y;
        char* color = bytes.data() + colorOffset + row * colorRowBytes;
        char* mask = bytes.data() + colorOffset + shape.height * colorRowBytes + row * maskRowBytes;
        for (int x = 0; x < shape.width; ++x) {
            const QRgb pixel = shape.color(x, y);
            if (bits == 24 || bits == 32) {
                const int size = bits / 8;
                color[size * x] = static_cast<char>(qBlue(pixel));
                color[size * x + 1] = static_cast<char>(qGreen(pixel));
                color[size * x + 2] = static_cast<char>(qRed(pixel));
                if (bits == 32) {
                    color[size * x + 3] = static_cast<char>(qAlpha(pixel));
                }
            } else if ((pixel & 0xFFFFFFu) != 0) {
                const int bitOffset = x * bits;
                color[bitOffset / 8] =
                    static_cast<char>(color[bitOffset / 8] | (1 << (8 - bits - bitOffset % 8)));
            }
            if (shape.masked(x, y)) {
                mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return bytes;
}

// The image as a PNG file's bytes, each pixel with its colour and alpha, masked ones clear.
inline QByteArray PngBytes(const ImageSpec& shape)
{
    QImage image(shape.width, shape.height, QImage::Format_ARGB32);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            image.setPixel(x, y, shape.masked(x, y) ? qRgba(0, 0, 0, 0) : shape.color(x, y));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    return bytes;
}

// A whole icon file: header, directory and the images in order.
inline QByteArray IconFile(const std::vector<ImageSpec>& images)
{
    QByteArray file(6 + 16 * static_cast<int>(images.size()), '\0');
    PutWord(file, 2, 1);
    PutWord(file, 4, static_cast<quint16>(images.size()));
    for (std::size_t index = 0; index < images.size(); ++index) {
        const ImageSpec& shape = images[index];
        const QByteArray image = shape.pngCompressed ? PngBytes(shape) : ImageBytes(shape);
        const int entry = 6 + 16 * static_cast<int>(index);
        const int colors = shape.bitsPerPixel < 8 ? 1 << shape.bitsPerPixel : 0;
        file[entry] = static_cast<char>(shape.width & 0xFF);
        file[entry + 1] = static_cast<char>(shape.height & 0xFF);
        file[entry + 2] =
            static_cast<char>(shape.directoryColorCount >= 0 ? shape.directoryColorCount : colors);
        PutWord(file, entry + 4, static_cast<quint16>(shape.directoryPlanes));
        PutWord(file, entry + 6,
                static_cast<quint16>(shape.directoryBitsPerPixel >= 0 ? shape.directoryBitsPerPixel
                                                                      : shape.bitsPerPixel));
        PutDword(file, entry + 8, static_cast<quint32>(image.size()));
        PutDword(file, entry + 12, static_cast<quint32>(file.size()));
        file.append(image);
    }
    return file;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The icon library, loaded once for the whole test program as the application object
// holds it from start-up to its end.
inline void LoadIconLibrary()
{
    static QLibrary library(QStringLiteral(VESSIK_PROGRAM_FOLDER "/libTolvane.so"));
    ASSERT_TRUE(library.isLoaded() || library.load()) << library.errorString().toStdString();
}

// The edition and the application's settings on a screen whose small icons are smallIconWidth
// pixels wide, with the custom icons folder a fresh temporary folder, kept in temporary registries.
class IconSettings
{
public:
    explicit IconSettings(Edition edition, int smallIconWidth = 16)
        : m_edition(edition), m_metrics(96, 96, smallIconWidth), m_screen(m_metrics),
          m_settings(std::make_unique<CAppSettings>(edition)), m_installed(*m_settings)
    {
        m_settings->IconsPath = m_folder.path();
    }

    CAppSettings& Settings() { return *m_settings; }
    QString Folder() const { return m_folder.path(); }
    QString FilePath(const QString& name) const { return m_folder.filePath(name); }

private:
    ScopedEdition m_edition;
    TemporaryRegistry m_registry;
    QTemporaryDir m_folder;
    platform::FixedScreenMetrics m_metrics;
    platform::ScopedService<platform::ScreenMetrics> m_screen;
    std::unique_ptr<CAppSettings> m_settings;
    ScopedAppSettings m_installed;
};

} // namespace icontest
