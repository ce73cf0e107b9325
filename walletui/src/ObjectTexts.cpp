/*
 * Produces display texts for wallet objects: a field type's name from the string table, a file's
 * title as each edition shows it, and an object's category path read upward through the layer's
 * parent links.
 */
#include "walletui/ObjectTexts.h"

#include "brennic/DataLayer.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"

#include <QFileInfo>
#include <QSet>

namespace {

constexpr int kFieldTypeCount = 8;

const QString kCategoryPathSeparator = QStringLiteral(" > ");
const QString kUnknownCategoryPath = QStringLiteral("N/A");

QString DeviceFileTitle(const QString& path, bool keepExtension)
{
    const qsizetype lastSeparator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(lastSeparator + 1);
    if (keepExtension) {
        return name;
    }
    // Example: "\My Documents\wallet.v2.vk2" gives "wallet", cut at the first dot; a name with no
    // dot is kept whole.
    return name.left(name.indexOf(QLatin1Char('.')));
}

QString DesktopFileTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Desktop titles always keep the extension; an empty file name shows the
    // kDocumentTemplateString text.
    return name.isEmpty() ? LoadResString(kDocumentTemplateString) : name;
}

} // namespace

QString GetFieldTypeName(int fieldType)
{
    // Example: an unknown type 9 falls back to the name of type 0.
    const int type = fieldType >= 0 && fieldType < kFieldTypeCount ? fieldType : 0;
    const int first = EditionText::FirstFieldTypeName();
    return LoadResString(first + type);
}

QString GetFieldTypeName(const CField& field)
{
    return GetFieldTypeName(static_cast<int>(field.GetFieldType()));
}

QString GetFileTitleText(const QString& path, bool keepExtension)
{
    return IsDeviceEdition() ? DeviceFileTitle(path, keepExtension) : DesktopFileTitle(path);
}

QString GetCategoryPath(CDataLayer& layer, const CBaseObject& object)
{
    QStringList names;
    QSet<int> visited;
    int categoryId = object.GetCategoryId();
    for (;;) {
        visited.insert(categoryId);
        CCategory category;
        category.SetId(categoryId);
        if (layer.Load(&category) == 0) {
            return kUnknownCategoryPath;
        }
        // Names are put in front, so the outermost category comes first. Example: a card in
        // category 7, which sits under category 3 at the top level, reads "name of 3 > name of 7".
        names.prepend(QStringView(category.GetName()).toString());
        categoryId = category.GetCategoryId();
        if (categoryId == 0) {
            break;
        }
        // A damaged wallet may chain its categories in a circle.
        if (visited.contains(categoryId)) {
            return kUnknownCategoryPath;
        }
    }
    return names.join(kCategoryPathSeparator);
}
