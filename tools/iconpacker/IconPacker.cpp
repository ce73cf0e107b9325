/*
 * Writes the packed icon set into the output folder. pack creates the folder, then for each group
 * in manifest order builds one icon file: iconFile asks the art library for one picture per image
 * format, puts 24-bit ones on a white tile and passes them all to IcoEncoder. writeFile stores
 * each file through QSaveFile, and pack writes a Qt resource list naming the files once every icon
 * has been written. Any failure throws PackError, and icon files written before it stay on disk.
 */
#include "IconPacker.h"

#include "IcoEncoder.h"
#include "PackError.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>

namespace {

// A 24-bit image has no alpha channel, and Qt's icon reader ignores its mask: such images are
// drawn on an opaque white tile, so that every reader shows the same picture.
QImage onWhiteTile(const QImage& picture)
{
    // Filling white and then drawing the picture over it turns transparent pixels white and blends
    // half-transparent ones with white.
    QImage tile(picture.size(), QImage::Format_ARGB32);
    tile.fill(Qt::white);
    QPainter(&tile).drawImage(0, 0, picture);
    return tile;
}

} // namespace

// Only a reference to the art library is kept, so it must outlive the packer.
IconPacker::IconPacker(const ArtLibrary& art, QString outputFolder)
    : m_art(art), m_outputFolder(std::move(outputFolder))
{
}

void IconPacker::pack(const IconManifest& manifest) const
{
    // mkpath also succeeds when the folder already exists, so packing again into the same folder
    // works.
    if (!QDir().mkpath(m_outputFolder)) {
        throw PackError(QStringLiteral("cannot create %1").arg(m_outputFolder));
    }

    QByteArray resourceList = QByteArrayLiteral("<RCC>\n  <qresource prefix=\"") + kResourcePrefix +
                              QByteArrayLiteral("\">\n");
    for (const IconGroup& group : manifest.groups()) {
        // Names are the group number plus ".ico", such as "101.ico", so they go into the XML
        // without escaping.
        const QString name = QStringLiteral("%1.ico").arg(group.number);
        writeFile(name, iconFile(group));
        resourceList += QStringLiteral("    <file>%1</file>\n").arg(name).toUtf8();
    }
    resourceList += QByteArrayLiteral("  </qresource>\n</RCC>\n");
    // Reached only when every icon file was written, so the list never names a file this run
    // failed to write.
    writeFile(QString::fromLatin1(kResourceListName), resourceList);
}

QByteArray IconPacker::iconFile(const IconGroup& group) const
{
    std::vector<IconImage> images;
    for (const ImageFormat& format : group.images) {
        const QImage picture = m_art.picture(group.source, QSize(format.width, format.height));
        // 8-bit and 32-bit images keep the picture as the art library gave it.
        images.push_back(
            {format.bitsPerPixel == 24 ? onWhiteTile(picture) : picture, format.bitsPerPixel});
    }
    return IcoEncoder::encode(images);
}

void IconPacker::writeFile(const QString& name, const QByteArray& contents) const
{
    QSaveFile file(QDir(m_outputFolder).filePath(name));
    // A short write counts as failure; QSaveFile replaces the target only on a successful commit,
    // so a failed write leaves any earlier file of that name intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        throw PackError(
            QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }
}
