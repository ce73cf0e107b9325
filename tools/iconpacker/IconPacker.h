#pragma once

#include "ArtLibrary.h"
#include "IconManifest.h"

#include <QString>

// Writes the icon files of an icon set and the resource list that embeds them: one icon file
// per group, named <number>.ico, listed under the resource prefix /tolvane.
class IconPacker
{
public:
    static constexpr const char* kResourcePrefix = "/tolvane";
    static constexpr const char* kResourceListName = "tolvane.qrc";

    IconPacker(const ArtLibrary& art, QString outputFolder);

    // Throws PackError when a picture is missing or a file cannot be written.
    void pack(const IconManifest& manifest) const;

private:
    QByteArray iconFile(const IconGroup& group) const;
    void writeFile(const QString& name, const QByteArray& contents) const;

    const ArtLibrary& m_art;
    QString m_outputFolder;
};
