#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class CBaseObject;

// The image list that turns icon references into images of one size: built-in icons by
// number (from the loaded icon library), custom icons by name (files of the custom icons
// folder, the IconsPath setting) and wallet objects by their icon reference, where a
// custom name wins over the number. Images are only ever appended; an add that finds no
// image returns -1, which views take as an item without an image. Each picture is decoded
// once per size for all lists (a changed custom icon file again), so appending the same
// icon for thousands of items costs no decoding and no picture memory.
class CCustomImageList
{
public:
    // The colour count the Pocket PC asks of custom icon files.
    static constexpr int kCustomIconColors = 256;

    CCustomImageList() = default;

    // Starts a new, empty list of small or large icons (room for initialCount images).
    // On a high-resolution screen large lists are made at the small size, which is then
    // 32 pixels as well. Without the application's settings the sizes are 16 and 32.
    void CreateList(bool large, int initialCount);

    // The list holds small-size icons.
    bool IsSmallSize() const { return m_smallSize; }
    QSize GetIconSize() const { return {m_width, m_height}; }

    // Appends the built-in icon with that number; -1 for 0, for a number the icon library
    // lacks and before CreateList.
    int AddBuiltInIcon(int number);

    // Appends the icon of the custom icon file name + ".ico" in the custom icons folder,
    // else the built-in icon fallbackNumber. A null or empty name, or one that is no plain
    // file name (a folder separator, "." or ".."), reads no file.
    int AddCustomIcon(const QString& name, int fallbackNumber);

    // Appends the object's icon: its custom icon with its number as the fallback when it
    // names one, else its built-in icon (0 gives -1). Without an object, the built-in icon
    // defaultNumber.
    int AddObjectIcon(const CBaseObject* object, int defaultNumber);

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The image at index, at the list's size; a null pixmap for an index out of range.
    QPixmap GetImage(int index) const;
    QIcon GetIcon(int index) const;

private:
    // Appends a picture already at the list's size; -1 for a null one.
    int Append(const QPixmap& image);
    QImage LoadCustomIconFile(const QString& path) const;

    bool m_created = false;
    qint16 m_width = 0;
    qint16 m_height = 0;
    bool m_smallSize = true;
    QList<QPixmap> m_images;
};

// A custom icon name is a file title in the custom icons folder, never a path.
bool IsCustomIconName(const QString& name);

// The resource that holds the built-in icon with that number while the icon library is
// loaded.
QString BuiltInIconResource(int number);
