#pragma once

// The pictures the image lists show, each decoded and fitted once per size and shared by
// every list: filling a list of thousands of items with one icon reads it once. A custom
// icon file is read again once it changed on disk (its size, modification time or file).

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class DecodedIconCache
{
public:
    // How a picture is decoded, when the cache has none for it; a null image for none.
    using Decoder = std::function<QImage()>;

    // The one cache of the application's user-interface thread.
    static DecodedIconCache& Instance();

    // The built-in icon number at size, decoded by decode the first time.
    QPixmap BuiltIn(int number, QSize size, const Decoder& decode);
    // The custom icon file at size in one of the editions' decodings, decoded by decode the
    // first time and again whenever the file changed since.
    QPixmap Custom(const QString& path, QSize size, bool deviceDecoding, const Decoder& decode);

private:
    // What identifies one version of a file: a replaced or rewritten file differs.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp&) const = default;
    };

    struct CustomEntry
    {
        FileStamp stamp;
        QPixmap picture;
    };

    static FileStamp StampOf(const QString& path);
    static QString SizeKey(QSize size);

    QHash<QString, QPixmap> m_builtIn;
    QHash<QString, CustomEntry> m_custom;
};
