/*
 * Test helper that owns a temporary folder, deleted along with the object, and writes art into it
 * in the layout tests expect: PNGs under "<W>x<H>/<source>.png" and drawings under
 * "scalable/<source>.svg". Both writers create missing subfolders first and do not check whether
 * saving worked.
 */
#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// A throw-away art folder laid out as the icon art is.
class ArtFolder
{
public:
    QString path() const { return m_folder.path(); }

    void addPng(const QString& source, int width, int height, QColor colour)
    {
        // One solid fill lets a test check any pixel for the colour.
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file =
            QStringLiteral("%1/%2x%3/%4.png").arg(path()).arg(width).arg(height).arg(source);
        // A source such as "apps/thing" holds a context folder, which must exist inside the size
        // folder before saving.
        QDir().mkpath(QFileInfo(file).path());
        image.save(file);
    }

    // A 48 x 48 drawing filled with one colour.
    void addSvg(const QString& source, const char* colour)
    {
        const QString file = QStringLiteral("%1/scalable/%2.svg").arg(path(), source);
        QDir().mkpath(QFileInfo(file).path());
        QFile svg(file);
        svg.open(QIODevice::WriteOnly);
        // The colour goes into the fill attribute as written, such as "#0000ff".
        svg.write(QByteArrayLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                      "viewBox=\"0 0 48 48\"><rect width=\"48\" height=\"48\" fill=\"") +
                  colour + QByteArrayLiteral("\"/></svg>"));
    }

private:
    QTemporaryDir m_folder;
};
