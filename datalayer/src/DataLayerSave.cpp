// CDataLayer: saving, deleting and moving cards, categories and templates.

#include "LoadedRecords.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "Utf.h"
#include "brennic/DataLayer.h"

#include <climits>
#include <optional>
#include <vector>

using brennic::detail::SqlStatement;
using brennic::detail::Utf16ToUtf8;

namespace {

constexpr char kInsertCard[] = "INSERT INTO Card (Cat_Id, Template, Name, Icon, IconPath, "
                               "TextColor, BackColor, IsFavorite) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kUpdateCardNotes[] = "UPDATE Card SET Notes = ? WHERE id = ?";
constexpr char kUpdateCard[] = "UPDATE Card SET Cat_Id = ?, Template = ?, Name = ?, Icon = ?, "
                               "IconPath = ?, TextColor = ?, BackColor = ?, IsFavorite = ?, "
                               "Notes = ? WHERE id = ?";
constexpr char kDeleteCardValues[] = "DELETE FROM CardData WHERE Card_Id = ?";
constexpr char kInsertCardValue[] =
    "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (?, ?, ?)";
// A field identifier stored as anything but an integer reads as null: that row is never
// taken for the field, so the values are written anew.
constexpr char kStoredValueRows[] =
    "SELECT rowid, CASE WHEN typeof(Field_Id) = 'integer' THEN Field_Id END FROM CardData "
    "WHERE Card_Id = ? ORDER BY rowid";
constexpr char kUpdateCardValue[] = "UPDATE CardData SET Value = ? WHERE rowid = ?";

constexpr char kInsertCategory[] =
    "INSERT INTO Category (Cat_Id, Template, Name, Icon, IconPath) VALUES (?, ?, ?, ?, ?)";
constexpr char kUpdateCategory[] = "UPDATE Category SET Cat_Id = ?, Template = ?, Name = ?, "
                                   "Icon = ?, IconPath = ? WHERE id = ?";

constexpr char kTemplateExists[] = "SELECT Id FROM Template WHERE Id = ? LIMIT 1";
constexpr char kInsertTemplate[] =
    "INSERT INTO Template (Id, Name, Icon, IconPath) VALUES (?, ?, ?, ?)";
constexpr char kUpdateTemplate[] =
    "UPDATE Template SET Name = ?, Icon = ?, IconPath = ? WHERE Id = ?";
constexpr char kDeleteFieldDefinitions[] = "DELETE FROM TemplateData WHERE Template_Id = ?";
constexpr char kInsertFieldDefinition[] =
    "INSERT INTO TemplateData (id, Template_Id, FieldOrder, Name, Type) VALUES (?, ?, ?, ?, ?)";
// Field identifiers are reused, so values of removed fields must not outlive them.
constexpr char kDeleteValuesOfRemovedFields[] =
    "DELETE FROM CardData WHERE Card_Id IN (SELECT id FROM Card WHERE Template = ?) "
    "AND Field_Id NOT IN (SELECT id FROM TemplateData WHERE Template_Id = ?)";

bool isEmpty(const char16_t* text)
{
    return text == nullptr || text[0] == u'\0';
}

struct EncryptedValue
{
    int fieldId;
    std::string stored;
};

// The row identifiers of the card's stored values when those rows, in the order they were
// written, are of exactly the given fields in the given order: each value can then be
// rewritten where it lies, and the file holds the same rows as after writing them anew.
// None otherwise, or when they cannot be read.
std::optional<std::vector<std::int64_t>>
valueRowsInPlace(const brennic::detail::SqlDatabase& database, std::int64_t cardId,
                 const std::vector<EncryptedValue>& values)
{
    SqlStatement rows(database, kStoredValueRows, cardId);
    std::vector<std::int64_t> rowIds;
    rowIds.reserve(values.size());
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        if (rowIds.size() == values.size() || rows.columnIsNull(1) ||
            rows.columnInt64(1) != values[rowIds.size()].fieldId) {
            return std::nullopt;
        }
        rowIds.push_back(rows.columnInt64(0));
    }
    if (step != SqlStatement::Step::Done || rowIds.size() != values.size()) {
        return std::nullopt;
    }
    return rowIds;
}

} // namespace

int CDataLayer::Save(CCard* card)
{
    if (!m_connected || card == nullptr || card->GetCategoryId() == 0) {
        return 0;
    }
    std::string name;
    std::string notes;
    if (!encryptColumn(card->GetName(), name) || !encryptColumn(card->GetNotes(), notes)) {
        return 0;
    }
    const std::string templateId = Utf16ToUtf8(card->GetTemplateId());
    const std::string iconPath = Utf16ToUtf8(card->GetIconPath());
    const std::string textColor = Utf16ToUtf8(card->GetTextColor());
    const std::string backColor = Utf16ToUtf8(card->GetBackColor());

    CTransaction transaction(*this);
    if (!transaction.IsActive()) {
        return 0;
    }
    long id = card->GetId();
    if (id != 0 && !checkStoredAsRemembered(StoredKind::Card, std::to_string(id))) {
        return 0;
    }
    if (id == 0) {
        SqlStatement insert(*m_database, kInsertCard, card->GetCategoryId(), templateId, name,
                            card->GetIconId(), iconPath, textColor, backColor, card->IsFavorite());
        if (!insertRow(insert, id) ||
            !SqlStatement(*m_database, kUpdateCardNotes, notes, static_cast<std::int64_t>(id))
                 .execute()) {
            return 0;
        }
    } else if (!SqlStatement(*m_database, kUpdateCard, card->GetCategoryId(), templateId, name,
                             card->GetIconId(), iconPath, textColor, backColor, card->IsFavorite(),
                             notes, static_cast<std::int64_t>(id))
                    .execute()) {
        return 0;
    }
    if (!writeCardValues(static_cast<std::int64_t>(id), *card->GetFields())) {
        return 0;
    }
    rememberStored(StoredKind::Card, std::to_string(id));
    if (!transaction.Commit()) {
        return 0;
    }
    card->SetId(id);
    card->SetDirty(0);
    return 1;
}

int CDataLayer::Save(CCategory* category)
{
    if (!m_connected || category == nullptr) {
        return 0;
    }
    std::string name;
    bool saved = encryptColumn(category->GetName(), name);
    if (saved) {
        const std::string templateId = Utf16ToUtf8(category->GetTemplateId());
        const std::string iconPath = Utf16ToUtf8(category->GetIconPath());
        CTransaction transaction(*this);
        long id = category->GetId();
        if (!transaction.IsActive()) {
            saved = false;
        } else if (id == 0) {
            SqlStatement insert(*m_database, kInsertCategory, category->GetCategoryId(), templateId,
                                name, category->GetIconId(), iconPath);
            saved = insertRow(insert, id);
        } else {
            saved =
                checkStoredAsRemembered(StoredKind::Category, std::to_string(id)) &&
                SqlStatement(*m_database, kUpdateCategory, category->GetCategoryId(), templateId,
                             name, category->GetIconId(), iconPath, static_cast<std::int64_t>(id))
                    .execute();
        }
        if (saved) {
            rememberStored(StoredKind::Category, std::to_string(id));
            saved = transaction.Commit() != 0;
        }
        if (saved) {
            category->SetId(id);
        }
    }
    // A category is left clean whatever the outcome; callers rely on it.
    category->SetDirty(0);
    return saved ? 1 : 0;
}

int CDataLayer::Save(CTemplate* templ)
{
    if (!m_connected || templ == nullptr) {
        return 0;
    }
    if (!isEmpty(templ->GetTemplateId())) {
        return storeTemplate(templ, Utf16ToUtf8(templ->GetTemplateId()), false);
    }
    // The new identifier is given to the template only once it is stored, so that a
    // failed save leaves a template that the next save inserts again.
    CTemplate identifierSource;
    identifierSource.GenerateIdentifier();
    const char16_t* newId = identifierSource.GetTemplateId();
    if (isEmpty(newId) || !storeTemplate(templ, Utf16ToUtf8(newId), true)) {
        return 0;
    }
    const int dirty = templ->IsDirty();
    templ->SetTemplateId(newId);
    templ->SetDirty(dirty);
    return 1;
}

int CDataLayer::InsertTemplate(CTemplate* templ)
{
    if (!m_connected || templ == nullptr || isEmpty(templ->GetTemplateId())) {
        return 0;
    }
    const std::string templateId = Utf16ToUtf8(templ->GetTemplateId());
    CTransaction transaction(*this);
    if (!transaction.IsActive()) {
        return 0;
    }
    if (SqlStatement(*m_database, kTemplateExists, templateId).step() != SqlStatement::Step::Done) {
        return 0;
    }
    return storeTemplate(templ, templateId, true) && transaction.Commit() ? 1 : 0;
}

int CDataLayer::DeleteCard(int cardId)
{
    if (!m_connected || cardId < 0) {
        return 0;
    }
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        !runDeleteQuery("DELETE FROM CardData", kDeleteCardValues, cardId) ||
        !runDeleteQuery("DELETE FROM Card", "DELETE FROM Card WHERE id = ?", cardId)) {
        return 0;
    }
    if (cardId == 0) {
        m_loaded->eraseKind(int(StoredKind::Card));
    } else {
        forgetStored(StoredKind::Card, std::to_string(cardId));
    }
    return transaction.Commit();
}

int CDataLayer::DeleteCategory(int categoryId)
{
    if (!m_connected || categoryId < 0) {
        return 0;
    }
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        !runDeleteQuery("DELETE FROM Category", "DELETE FROM Category WHERE id = ?", categoryId) ||
        !runDeleteQuery("DELETE FROM CardData",
                        "DELETE FROM CardData WHERE Card_Id IN "
                        "(SELECT id FROM Card WHERE Cat_Id = ?)",
                        categoryId) ||
        !runDeleteQuery("DELETE FROM Card", "DELETE FROM Card WHERE Cat_Id = ?", categoryId)) {
        return 0;
    }
    if (categoryId == 0) {
        m_loaded->eraseKind(int(StoredKind::Category));
        m_loaded->eraseKind(int(StoredKind::Card));
    } else {
        forgetStored(StoredKind::Category, std::to_string(categoryId));
    }
    return transaction.Commit();
}

int CDataLayer::DeleteTemplate(const char16_t* templateId)
{
    if (!m_connected) {
        return 0;
    }
    const std::string id = Utf16ToUtf8(templateId);
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        !SqlStatement(*m_database, "DELETE FROM Template WHERE id = ?", id).execute()) {
        return 0;
    }
    forgetStored(StoredKind::Template, id);
    return transaction.Commit();
}

int CDataLayer::UpdateCategoryId(CCard* card)
{
    if (card == nullptr || card->GetCategoryId() == 0) {
        return 0;
    }
    return updateCategoryId(StoredKind::Card, "UPDATE Card SET Cat_Id = ? WHERE id = ?",
                            card->GetId(), card->GetCategoryId());
}

int CDataLayer::UpdateCategoryId(CCategory* category)
{
    if (category == nullptr) {
        return 0;
    }
    return updateCategoryId(StoredKind::Category, "UPDATE Category SET Cat_Id = ? WHERE id = ?",
                            category->GetId(), category->GetCategoryId());
}

int CDataLayer::MakeFavorite(int cardId, int isFavorite)
{
    if (!m_connected || cardId == 0) {
        return 0;
    }
    return updateStoredRow(StoredKind::Card, "UPDATE Card SET IsFavorite = ? WHERE id = ?", cardId,
                           isFavorite);
}

bool CDataLayer::writeCardValues(std::int64_t cardId, const CFieldList& fields)
{
    std::vector<EncryptedValue> values;
    values.reserve(static_cast<std::size_t>(fields.GetCount()));
    for (int index = 0; index < fields.GetCount(); ++index) {
        const CField* field = fields.GetFieldByIndex(index);
        if (isEmpty(field->GetValue())) {
            continue;
        }
        EncryptedValue& value = values.emplace_back(EncryptedValue{field->GetId(), {}});
        if (!encryptColumn(field->GetValue(), value.stored)) {
            return false;
        }
    }
    // Rewriting each value where it lies leaves the index of the values untouched.
    if (const auto rowIds = valueRowsInPlace(*m_database, cardId, values)) {
        SqlStatement update(*m_database, kUpdateCardValue);
        for (std::size_t index = 0; index < values.size(); ++index) {
            if (!update.executeWith(values[index].stored, (*rowIds)[index])) {
                return false;
            }
        }
        return true;
    }
    if (!SqlStatement(*m_database, kDeleteCardValues, cardId).execute()) {
        return false;
    }
    SqlStatement insert(*m_database, kInsertCardValue);
    for (const EncryptedValue& value : values) {
        if (!insert.executeWith(cardId, value.fieldId, value.stored)) {
            return false;
        }
    }
    return true;
}

bool CDataLayer::insertRow(SqlStatement& insert, long& id)
{
    if (!insert.execute()) {
        return false;
    }
    // Identifiers are 32-bit: a row identifier beyond that (a damaged file) is refused.
    const std::int64_t rowId = m_database->lastInsertRowId();
    if (rowId <= 0 || rowId > INT_MAX) {
        return false;
    }
    id = static_cast<long>(rowId);
    return true;
}

int CDataLayer::storeTemplate(const CTemplate* templ, const std::string& templateId, bool insert)
{
    const std::string name = Utf16ToUtf8(templ->GetName());
    const std::string iconPath = Utf16ToUtf8(templ->GetIconPath());
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        (!insert && !checkStoredAsRemembered(StoredKind::Template, templateId))) {
        return 0;
    }
    const bool rowWritten = insert ? SqlStatement(*m_database, kInsertTemplate, templateId, name,
                                                  templ->GetIconId(), iconPath)
                                         .execute()
                                   : SqlStatement(*m_database, kUpdateTemplate, name,
                                                  templ->GetIconId(), iconPath, templateId)
                                         .execute();
    if (!rowWritten || !SqlStatement(*m_database, kDeleteFieldDefinitions, templateId).execute()) {
        return 0;
    }
    const CFieldList* fields = templ->GetFields();
    SqlStatement insertField(*m_database, kInsertFieldDefinition);
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        if (!insertField.executeWith(field->GetId(), templateId, field->GetOrder(),
                                     Utf16ToUtf8(field->GetName()),
                                     static_cast<int>(field->GetFieldType()))) {
            return 0;
        }
    }
    if (!SqlStatement(*m_database, kDeleteValuesOfRemovedFields, templateId, templateId)
             .execute()) {
        return 0;
    }
    rememberStored(StoredKind::Template, templateId);
    return transaction.Commit();
}

int CDataLayer::runDeleteQuery(const char* allRowsSql, const char* keyedSql, int id)
{
    if (!m_connected || id < 0) {
        return 0;
    }
    if (id == 0) {
        return m_database->execute(allRowsSql) ? 1 : 0;
    }
    return SqlStatement(*m_database, keyedSql, id).execute() ? 1 : 0;
}

int CDataLayer::updateCategoryId(StoredKind kind, const char* sql, long id, int categoryId)
{
    if (!m_connected || id == 0) {
        return 0;
    }
    return updateStoredRow(kind, sql, id, categoryId);
}

int CDataLayer::updateStoredRow(StoredKind kind, const char* sql, long id, int value)
{
    const std::string key = std::to_string(id);
    CTransaction transaction(*this);
    if (!transaction.IsActive()) {
        return 0;
    }
    // A loaded copy that was current stays current; one that another program made stale
    // stays stale, so that saving it is still refused.
    const bool wasCurrent = isStoredAsRemembered(kind, key);
    if (!SqlStatement(*m_database, sql, value, static_cast<std::int64_t>(id)).execute()) {
        return 0;
    }
    if (wasCurrent) {
        rememberStored(kind, key);
    }
    return transaction.Commit();
}
