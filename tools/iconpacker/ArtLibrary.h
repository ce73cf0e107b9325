#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The folder of icon pictures, laid out as the Tango theme lays them out:
// <W>x<H>/<context>/<name>.png for sizes drawn by hand, scalable/<context>/<name>.svg for the rest.
class ArtLibrary
{
public:
    explicit ArtLibrary(QString folder);

    // The picture at exactly this size as straight-alpha ARGB32: the hand-drawn PNG of that size
    // when there is one, else the SVG rendered to fit and centred. Throws PackError when the
    // picture has neither.
    QImage picture(const QString& source, QSize size) const;

private:
    QString m_folder;
};
