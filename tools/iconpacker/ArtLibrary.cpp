/*
 * Finds an icon picture at an exact size in an art folder. A hand-drawn PNG in the folder named
 * after the size comes first, and the scalable SVG is rendered to fit only when there is none.
 * Either way, the result is straight-alpha ARGB32 of exactly the requested size. Every failure,
 * such as an unreadable file, a PNG of the wrong size or no file at all, throws PackError.
 */
#include "ArtLibrary.h"

#include "PackError.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// As the art folders name sizes: 16x16.
QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A PNG of another size is refused, not scaled, so a misfiled picture shows up as an error.
QImage loadPng(const QString& path, QSize size)
{
    const QImage image(path);
    if (image.isNull()) {
        throw PackError(QStringLiteral("cannot read %1").arg(path));
    }
    if (image.size() != size) {
        throw PackError(
            QStringLiteral("%1 is %2, not %3").arg(path, sizeText(image.size()), sizeText(size)));
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Renders at the SVG's own aspect ratio, centred in the requested size. For example, a 32x16
// default size asked for at 16x16 draws 16x8 at offset (0,4), leaving transparent bands.
QImage renderSvg(const QString& path, QSize size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        throw PackError(QStringLiteral("cannot read %1").arg(path));
    }

    // Whole pixels only: a fractional offset would blur every edge.
    const QSize drawn = renderer.defaultSize().scaled(size, Qt::KeepAspectRatio);
    const QRect target(
        QPoint((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn);

    // The image is painted in premultiplied form and converted to straight alpha on return, as the
    // icon encoder needs.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, target);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

ArtLibrary::ArtLibrary(QString folder) : m_folder(std::move(folder)) {}

QImage ArtLibrary::picture(const QString& source, QSize size) const
{
    // For source apps/x at 16x16 this looks for <folder>/16x16/apps/x.png.
    const QString png = QStringLiteral("%1/%2/%3.png").arg(m_folder, sizeText(size), source);
    if (QFileInfo::exists(png)) {
        return loadPng(png, size);
    }
    const QString svg = QStringLiteral("%1/scalable/%2.svg").arg(m_folder, source);
    if (QFileInfo::exists(svg)) {
        return renderSvg(svg, size);
    }
    throw PackError(
        QStringLiteral("no picture %1 for %2 in %3").arg(source, sizeText(size), m_folder));
}
