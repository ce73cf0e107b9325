#include "walletui/CustomImageList.h"

#include "DecodedIconCache.h"
#include "brennic/Objects.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/IcoReader.h"
#include "walletui/ProgramFolder.h"
#include "walletui/WalletText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>

namespace {

const QString kIconFileExtension = QStringLiteral(".ico");

// The file of the folder named name plus the icon extension written in any case
// ("Red.ICO"); the lower-case spelling when there is none.
QString IconFileName(const QString& folder, const QString& name)
{
    const QString lowerCase = name + kIconFileExtension;
    if (QFileInfo(folder + lowerCase).isFile()) {
        return lowerCase;
    }
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString& file : files) {
        if (file.size() == lowerCase.size() && file.startsWith(name) &&
            file.endsWith(kIconFileExtension, Qt::CaseInsensitive)) {
            return file;
        }
    }
    return lowerCase;
}

// The custom icons folder's file for a custom icon name; empty when the name is no plain
// file name, there is no folder, or the path would not fit a path buffer.
QString CustomIconPath(const QString& name)
{
    const QString& folder = CAppSettings::current().IconsPath;
    if (folder.isEmpty() || !IsCustomIconName(name)) {
        return {};
    }
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    if (path.size() + name.size() + kIconFileExtension.size() >= kMaxPath) {
        return {};
    }
    return path + IconFileName(path, name);
}

// The image at exactly size: a picture of another size is scaled to fit, keeping its
// proportions, and centred.
QImage FitToSize(const QImage& image, QSize size)
{
    if (image.isNull() || image.size() == size) {
        return image;
    }
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage fitted(size, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                      scaled);
    return fitted;
}

// Whether the icon library holds the built-in icon. Lists ask for the same few icons for
// thousands of items, so each one found is remembered; one not found is looked for again,
// as the library may come later.
bool BuiltInIconExists(int number)
{
    static QSet<int> found;
    if (found.contains(number)) {
        return true;
    }
    if (!QFile::exists(BuiltInIconResource(number))) {
        return false;
    }
    found.insert(number);
    return true;
}

} // namespace

bool IsCustomIconName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

QString BuiltInIconResource(int number)
{
    return QStringLiteral(":/tolvane/%1.ico").arg(number);
}

void CCustomImageList::CreateList(bool large, int initialCount)
{
    const CAppSettings& settings = CAppSettings::current();
    m_smallSize = !large || settings.IsHighResolution();
    if (m_smallSize) {
        m_width = settings.SmallIconWidth;
        m_height = settings.SmallIconHeight;
    } else {
        m_width = settings.LargeIconWidth;
        m_height = settings.LargeIconHeight;
    }
    m_images.clear();
    m_images.reserve(std::max(initialCount, 0));
    m_created = true;
}

int CCustomImageList::AddBuiltInIcon(int number)
{
    if (number == 0 || !m_created || !BuiltInIconExists(number)) {
        return -1;
    }
    const QSize size = GetIconSize();
    return Append(DecodedIconCache::Instance().BuiltIn(number, size, [&] {
        return FitToSize(QIcon(BuiltInIconResource(number)).pixmap(size, 1.0).toImage(), size);
    }));
}

int CCustomImageList::AddCustomIcon(const QString& name, int fallbackNumber)
{
    if (name.isEmpty()) {
        return AddBuiltInIcon(fallbackNumber);
    }
    const QString path = CustomIconPath(name);
    if (m_created && !path.isEmpty()) {
        const QSize size = GetIconSize();
        const int index =
            Append(DecodedIconCache::Instance().Custom(path, size, IsDeviceEdition(), [&] {
                return FitToSize(LoadCustomIconFile(path), size);
            }));
        if (index >= 0) {
            return index;
        }
    }
    return AddBuiltInIcon(fallbackNumber);
}

int CCustomImageList::AddObjectIcon(const CBaseObject* object, int defaultNumber)
{
    if (object == nullptr) {
        return AddBuiltInIcon(defaultNumber);
    }
    const QString path = FromText(object->GetIconPath());
    if (!path.isEmpty()) {
        return AddCustomIcon(path, object->GetIconId());
    }
    return AddBuiltInIcon(object->GetIconId());
}

QPixmap CCustomImageList::GetImage(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QPixmap();
}

QIcon CCustomImageList::GetIcon(int index) const
{
    const QPixmap image = GetImage(index);
    return image.isNull() ? QIcon() : QIcon(image);
}

int CCustomImageList::Append(const QPixmap& image)
{
    if (image.isNull()) {
        return -1;
    }
    m_images.append(image);
    return static_cast<int>(m_images.size() - 1);
}

QImage CCustomImageList::LoadCustomIconFile(const QString& path) const
{
    if (IsDeviceEdition()) {
        return LoadIconFromFile(path, m_width, m_height, kCustomIconColors);
    }
    return LoadClosestIconFromFile(path, m_width, m_height);
}
