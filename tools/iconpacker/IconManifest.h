#pragma once

#include <QString>
#include <compare>
#include <vector>

// One image of an icon group: its size and colour depth.
struct ImageFormat
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    auto operator<=>(const ImageFormat&) const = default;
};

// A built-in icon: its number, the picture it shows and the images it holds.
struct IconGroup
{
    int number = 0;
    QString source;
    std::vector<ImageFormat> images;
};

// The icon set as two text files describe it: the sources list (number, then the picture's
// context/name) and the formats list (group numbers, then each image as WxHxBPP). Every
// number must appear in both exactly once. Lines starting with '#' are comments.
class IconManifest
{
public:
    // Throws PackError naming the line at fault.
    static IconManifest fromText(const QString& sources, const QString& formats);
    static IconManifest fromFiles(const QString& sourcesPath, const QString& formatsPath);

    // Sorted by number.
    const std::vector<IconGroup>& groups() const { return m_groups; }

private:
    explicit IconManifest(std::vector<IconGroup> groups) : m_groups(std::move(groups)) {}

    std::vector<IconGroup> m_groups;
};
