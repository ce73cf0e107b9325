// CDataLayer: loading cards, categories and templates.

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "Utf.h"
#include "brennic/DataLayer.h"

#include <new>

using brennic::detail::SqlStatement;

namespace {

// Column layouts of a card row; load() reads them by these positions.
constexpr char kFullCardById[] = "SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, "
                                 "TextColor, BackColor, IsFavorite FROM Card WHERE id = ?";
constexpr char kFullCardsByCategory[] =
    "SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, "
    "TextColor, BackColor, IsFavorite FROM Card WHERE Cat_Id = ?";
constexpr char kFullCardsAll[] = "SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, "
                                 "TextColor, BackColor, IsFavorite FROM Card";
constexpr char kHeaderCardById[] =
    "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card WHERE id = ?";
constexpr char kHeaderCardsByCategory[] =
    "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card WHERE Cat_Id = ?";
constexpr char kHeaderCardsAll[] = "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card";
constexpr char kFavoriteCards[] =
    "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card WHERE IsFavorite = 1";

constexpr char kCategoryById[] =
    "SELECT id, Cat_Id, Template, Name, Icon, IconPath FROM Category WHERE id = ?";
constexpr char kCategoriesByParent[] =
    "SELECT id, Cat_Id, Template, Name, Icon, IconPath FROM Category WHERE Cat_Id = ?";
constexpr char kCategoriesAll[] = "SELECT id, Cat_Id, Template, Name, Icon, IconPath FROM Category";

constexpr char kTemplateById[] = "SELECT Id, Name, Icon, IconPath FROM Template WHERE Id = ?";
constexpr char kTemplatesAll[] = "SELECT Id, Name, Icon, IconPath FROM Template";
constexpr char kFieldDefinitions[] =
    "SELECT id, FieldOrder, Name, Type FROM TemplateData WHERE Template_Id = ?";

// A plain text column as UTF-16; no text for SQL null.
std::optional<std::u16string> plainText(const SqlStatement& row, int column)
{
    if (row.columnIsNull(column)) {
        return std::nullopt;
    }
    return brennic::detail::Utf8ToUtf16(row.columnText(column));
}

const char16_t* textOrNull(const std::optional<std::u16string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Appends one new, clean object per remaining row, filled by fill; the list owns it.
// Stops early when memory runs out or the list cannot grow. 0 when the query cannot run.
template <typename Object, typename Append, typename Fill>
int appendRows(SqlStatement& rows, Object* (*make)(), void (*destroy)(Object*), Append append,
               Fill fill)
{
    if (!rows.isPrepared()) {
        return 0;
    }
    // A list cut short (a failed step, no memory) must not pass for the whole list:
    // callers such as the password change rewrite exactly what they loaded.
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        Object* object = make();
        if (object == nullptr) {
            return 0;
        }
        fill(object);
        object->SetDirty(0);
        if (!append(object)) {
            destroy(object);
            return 0;
        }
    }
    return step == SqlStatement::Step::Done ? 1 : 0;
}

// A stored type outside the known ones (a damaged row) reads as the default type.
CField::FieldType fieldType(int storedType)
{
    if (storedType < CField::FieldTypeDefault || storedType > CField::FieldTypeCurrency) {
        return CField::FieldTypeDefault;
    }
    return static_cast<CField::FieldType>(storedType);
}

} // namespace

int CDataLayer::Load(CCard* card, int headerOnly)
{
    if (!m_connected || card == nullptr || card->GetId() == 0) {
        return 0;
    }
    card->CleanUp();
    bool found = false;
    {
        SqlStatement row(*m_database, headerOnly ? kHeaderCardById : kFullCardById,
                         static_cast<std::int64_t>(card->GetId()));
        found = row.step() == SqlStatement::Step::Row;
        if (found) {
            load(card, row, headerOnly != 0);
        }
    }
    card->SetDirty(0);
    if (!found) {
        return 0;
    }
    return headerOnly ? 1 : loadCardData(card);
}

int CDataLayer::Load(CCardList* cards, int headerOnly, int categoryId)
{
    if (!m_connected || cards == nullptr || categoryId < 0) {
        return 0;
    }
    if (categoryId == 0) {
        SqlStatement rows(*m_database, headerOnly ? kHeaderCardsAll : kFullCardsAll);
        return loadCardList(cards, rows, headerOnly != 0);
    }
    SqlStatement rows(*m_database, headerOnly ? kHeaderCardsByCategory : kFullCardsByCategory,
                      categoryId);
    return loadCardList(cards, rows, headerOnly != 0);
}

int CDataLayer::LoadFavoriteCards(CCardList* cards)
{
    if (!m_connected || cards == nullptr) {
        return 0;
    }
    SqlStatement rows(*m_database, kFavoriteCards);
    return loadCardList(cards, rows, true);
}

int CDataLayer::Load(CCategory* category)
{
    if (!m_connected || category == nullptr || category->GetId() == 0) {
        return 0;
    }
    category->CleanUp();
    bool found = false;
    {
        SqlStatement row(*m_database, kCategoryById, static_cast<std::int64_t>(category->GetId()));
        found = row.step() == SqlStatement::Step::Row;
        if (found) {
            load(category, row);
        }
    }
    category->SetDirty(0);
    return found ? 1 : 0;
}

int CDataLayer::Load(CCategoryList* categories, int parentId)
{
    if (!m_connected || categories == nullptr) {
        return 0;
    }
    // A negative parent asks for the top level, whose parent column holds 0.
    SqlStatement rows =
        parentId == 0 ? SqlStatement(*m_database, kCategoriesAll)
                      : SqlStatement(*m_database, kCategoriesByParent, parentId < 0 ? 0 : parentId);
    return appendRows(
        rows, &CCategoryList::NewCategory, &CCategoryList::DeleteCategory,
        [&](CCategory* category) { return categories->AddCategory(category); },
        [&](CCategory* category) { load(category, rows); });
}

int CDataLayer::Load(CTemplate* templ, int headerOnly)
{
    if (!m_connected || templ == nullptr) {
        return 0;
    }
    const char16_t* heldId = templ->GetTemplateId();
    if (heldId == nullptr || heldId[0] == u'\0') {
        return 0;
    }
    // A copy: filling the template replaces the text heldId points to.
    const std::string templateId = brennic::detail::Utf16ToUtf8(heldId);
    bool found = false;
    {
        SqlStatement row(*m_database, kTemplateById, templateId);
        found = row.step() == SqlStatement::Step::Row;
        if (found) {
            load(templ, row);
        }
    }
    if (!headerOnly) {
        loadFieldDefinitions(templ, templateId);
        templ->SetDirty(0);
    }
    return found ? 1 : 0;
}

int CDataLayer::Load(CTemplateList* templates)
{
    if (!m_connected || templates == nullptr) {
        return 0;
    }
    SqlStatement rows(*m_database, kTemplatesAll);
    return appendRows(
        rows, &CTemplateList::NewTemplate, &CTemplateList::DeleteTemplate,
        [&](CTemplate* templ) { return templates->AddTemplate(templ); },
        [&](CTemplate* templ) { load(templ, rows); });
}

int CDataLayer::IsTemplateInUse(const char16_t* templateId)
{
    if (!m_connected || templateId == nullptr) {
        return 0;
    }
    SqlStatement row(*m_database, "SELECT id FROM Card WHERE Template = ? LIMIT 1",
                     brennic::detail::Utf16ToUtf8(templateId));
    return row.step() == SqlStatement::Step::Row ? 1 : 0;
}

void CDataLayer::load(CCard* card, const SqlStatement& row, bool headerOnly) const
{
    card->SetId(row.columnInt(0));
    card->SetCategoryId(row.columnInt(1));
    if (headerOnly) {
        card->SetName(textOrNull(decryptColumn(row.columnText(2))));
        card->SetIconId(row.columnInt(3));
        card->SetIconPath(textOrNull(plainText(row, 4)));
        card->SetFavorite(row.columnInt(5));
        return;
    }
    card->SetTemplateId(textOrNull(plainText(row, 2)));
    card->SetName(textOrNull(decryptColumn(row.columnText(3))));
    card->SetIconId(row.columnInt(4));
    card->SetIconPath(textOrNull(plainText(row, 5)));
    card->SetNotes(textOrNull(decryptColumn(row.columnText(6))));
    card->SetTextColor(textOrNull(plainText(row, 7)));
    card->SetBackColor(textOrNull(plainText(row, 8)));
    card->SetFavorite(row.columnInt(9));
}

void CDataLayer::load(CCategory* category, const SqlStatement& row) const
{
    category->SetId(row.columnInt(0));
    category->SetCategoryId(row.columnInt(1));
    category->SetTemplateId(textOrNull(plainText(row, 2)));
    category->SetIconId(row.columnInt(4));
    category->SetIconPath(textOrNull(plainText(row, 5)));
    category->SetName(textOrNull(decryptColumn(row.columnText(3))));
}

void CDataLayer::load(CTemplate* templ, const SqlStatement& row) const
{
    templ->SetTemplateId(textOrNull(plainText(row, 0)));
    templ->SetName(textOrNull(plainText(row, 1)));
    templ->SetIconId(row.columnInt(2));
    templ->SetIconPath(textOrNull(plainText(row, 3)));
}

int CDataLayer::loadCardData(CCard* card) const
{
    SqlStatement rows(*m_database, "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ?",
                      static_cast<std::int64_t>(card->GetId()));
    if (!rows.isPrepared()) {
        return 0;
    }
    CFieldList* fields = card->GetFields();
    while (rows.step() == SqlStatement::Step::Row) {
        CField* field = fields->GetFieldById(rows.columnInt(0), 1);
        if (field != nullptr) {
            field->SetValue(textOrNull(decryptColumn(rows.columnText(1))));
        }
    }
    return 1;
}

int CDataLayer::loadCardList(CCardList* cards, SqlStatement& rows, bool headerOnly) const
{
    return appendRows(
        rows, &CCardList::NewCard, &CCardList::DeleteCard,
        [&](CCard* card) { return cards->AddCard(card); },
        [&](CCard* card) {
            load(card, rows, headerOnly);
            if (!headerOnly) {
                loadCardData(card);
            }
        });
}

int CDataLayer::loadFieldDefinitions(CTemplate* templ, const std::string& templateId) const
{
    SqlStatement rows(*m_database, kFieldDefinitions, templateId);
    if (!rows.isPrepared()) {
        return 0;
    }
    CFieldList* fields = templ->GetFields();
    while (rows.step() == SqlStatement::Step::Row) {
        const std::optional<std::u16string> name = plainText(rows, 2);
        auto* field = new (std::nothrow) CField(rows.columnInt(0), rows.columnInt(1),
                                                textOrNull(name), fieldType(rows.columnInt(3)));
        if (field == nullptr) {
            break;
        }
        if (!fields->AddField(field)) {
            delete field;
            break;
        }
    }
    return 1;
}
