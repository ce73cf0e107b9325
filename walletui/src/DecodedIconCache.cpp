/*
 * Keeps decoded icon pixmaps keyed by icon, size and, for custom files, decoding and path, so a
 * repeated request skips decoding. Built-in icons stay cached for the cache's lifetime. Custom
 * files are stat'ed on every request and decoded again when their size, modification time or inode
 * differ. The decoding itself is left to the caller's Decoder, which runs only on a miss.
 */
#include "DecodedIconCache.h"

#include <QFile>
#include <sys/stat.h>

DecodedIconCache& DecodedIconCache::Instance()
{
    static DecodedIconCache cache;
    return cache;
}

QString DecodedIconCache::SizeKey(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

DecodedIconCache::FileStamp DecodedIconCache::StampOf(const QString& path)
{
    struct stat status = {};
    // A path that cannot be stat'ed yields a stamp with exists false, which Custom treats as a
    // missing file.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    // The modification time becomes nanoseconds since the epoch: 5 s and 250 ns give 5000000250.
    return {true, static_cast<qint64>(status.st_size),
            static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
            static_cast<quint64>(status.st_ino)};
}

QPixmap DecodedIconCache::BuiltIn(int number, QSize size, const Decoder& decode)
{
    const QString key = QString::number(number) + QLatin1Char('|') + SizeKey(size);
    const auto found = m_builtIn.constFind(key);
    if (found != m_builtIn.constEnd()) {
        return *found;
    }
    const QImage image = decode();
    // A null image is cached as a null pixmap, so a decoder that fails is not run again for the
    // same key.
    const QPixmap picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_builtIn.insert(key, picture);
    return picture;
}

QPixmap DecodedIconCache::Custom(const QString& path, QSize size, bool deviceDecoding,
                                 const Decoder& decode)
{
    const QString key = (deviceDecoding ? QStringLiteral("device|") : QStringLiteral("desktop|")) +
                        SizeKey(size) + QLatin1Char('|') + path;
    const FileStamp stamp = StampOf(path);
    const auto found = m_custom.constFind(key);
    if (found != m_custom.constEnd() && found->stamp == stamp) {
        return found->picture;
    }
    if (!stamp.exists) {
        m_custom.remove(key);
        return {};
    }
    const QImage image = decode();
    // A failed decode is stored with the file's stamp, so it is retried only after the file
    // changes.
    const QPixmap picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_custom.insert(key, {stamp, picture});
    return picture;
}
