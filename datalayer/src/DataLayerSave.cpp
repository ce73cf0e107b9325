// CDataLayer: saving, deleting and moving cards, categories and templates.

#include "LoadedRecords.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoredDigest.h"
#include "Utf.h"
#include "brennic/DataLayer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

using brennic::detail::ColumnDigest;
using brennic::detail::SqlDatabase;
using brennic::detail::SqlStatement;
using brennic::detail::StoredCardRows;
using brennic::detail::StoredValueRow;
using brennic::detail::Utf16ToUtf8;

namespace {

constexpr char kInsertCard[] = "INSERT INTO Card (Cat_Id, Template, Name, Icon, IconPath, "
                               "TextColor, BackColor, IsFavorite) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kUpdateCardNotes[] = "UPDATE Card SET Notes = ? WHERE id = ?";
constexpr char kUpdateCard[] = "UPDATE Card SET Cat_Id = ?, Template = ?, Name = ?, Icon = ?, "
                               "IconPath = ?, TextColor = ?, BackColor = ?, IsFavorite = ?, "
                               "Notes = ? WHERE id = ?";
// The same where the category is stored already: its index entry is left alone.
constexpr char kUpdateCardInItsCategory[] =
    "UPDATE Card SET Template = ?, Name = ?, Icon = ?, IconPath = ?, TextColor = ?, "
    "BackColor = ?, IsFavorite = ?, Notes = ? WHERE id = ? AND Cat_Id = ?";
constexpr char kDeleteCardValues[] = "DELETE FROM CardData WHERE Card_Id = ?";
constexpr char kInsertCardValue[] =
    "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (?, ?, ?)";
// A field identifier stored as anything but an integer reads as null: that row is never
// taken for the field, so the values are written anew.
constexpr char kStoredValueRows[] =
    "SELECT rowid, CASE WHEN typeof(Field_Id) = 'integer' THEN Field_Id END FROM CardData "
    "WHERE Card_Id = ? ORDER BY rowid";
constexpr char kUpdateCardValue[] = "UPDATE CardData SET Value = ? WHERE rowid = ?";
// Up to this many values are rewritten where they lie in one statement, by their field;
// more take one statement a row, by the row's identifier.
constexpr std::size_t kMostValuesByField = 32;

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
// Field identifiers are reused, so values of removed fields must not outlive them. Only
// the fields the edit removed lose their values: a template that reads short must never
// take the values of the fields it missed with it.
constexpr char kDeleteValuesOfRemovedField[] =
    "DELETE FROM CardData WHERE Field_Id = ? AND Card_Id IN (SELECT id FROM Card WHERE Template = "
    "?)";
constexpr char kDeleteValuesOfTemplate[] =
    "DELETE FROM CardData WHERE Card_Id IN (SELECT id FROM Card WHERE Template = ?)";
constexpr char kTemplateHoldsValues[] =
    "SELECT EXISTS (SELECT 1 FROM Card JOIN CardData ON CardData.Card_Id = Card.id "
    "WHERE Card.Template = ?)";
constexpr char kCardHoldsFieldTwice[] = "SELECT EXISTS (SELECT 1 FROM CardData WHERE Card_Id = ? "
                                        "GROUP BY Field_Id HAVING count(*) > 1)";

bool isEmpty(const char16_t* text)
{
    return text == nullptr || text[0] == u'\0';
}

// Whether the list still has a field with the identifier: a removed identifier that came
// back (two fields shared it) keeps its values.
bool isHeld(const CFieldList& fields, int id)
{
    for (int index = 0; index < fields.GetCount(); ++index) {
        if (fields.GetFieldByIndex(index)->GetId() == id) {
            return true;
        }
    }
    return false;
}

struct EncryptedValue
{
    int fieldId;
    std::string stored;
};

// The card's stored value rows; none when they cannot be read.
std::optional<std::vector<StoredValueRow>> readValueRows(const SqlDatabase& database,
                                                         std::int64_t cardId)
{
    SqlStatement rows(database, kStoredValueRows, cardId);
    std::vector<StoredValueRow> stored;
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        stored.push_back({rows.columnInt64(0), rows.columnIsNull(1)
                                                   ? std::nullopt
                                                   : std::optional(rows.columnInt64(1))});
    }
    if (step != SqlStatement::Step::Done) {
        return std::nullopt;
    }
    return stored;
}

// Whether the stored rows, in the order they were written, are of exactly the given fields
// in the given order: each value can then be rewritten where it lies, and the file holds
// the same rows as after writing them anew.
bool rowsHoldFieldsInOrder(const std::vector<StoredValueRow>& rows,
                           const std::vector<EncryptedValue>& values)
{
    return std::equal(rows.begin(), rows.end(), values.begin(), values.end(),
                      [](const StoredValueRow& row, const EncryptedValue& value) {
                          return row.fieldId == value.fieldId;
                      });
}

// The layout of the value rows of the values written in order (ColumnDigest::layout).
std::uint64_t layoutOf(const std::vector<EncryptedValue>& values)
{
    ColumnDigest digest;
    for (const EncryptedValue& value : values) {
        digest.addValueRow(std::to_string(value.fieldId), std::nullopt);
    }
    return digest.layout();
}

// Whether no two values are of one field: only then does each field name one row.
bool fieldsDistinct(const std::vector<EncryptedValue>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = i + 1; j < values.size(); ++j) {
            if (values[i].fieldId == values[j].fieldId) {
                return false;
            }
        }
    }
    return true;
}

// The statement that sets the value of each of count fields (?2, ?4, ...) to ?3, ?5, ...
// in the rows of card ?1, leaving other rows as they are.
const char* valuesByFieldUpdate(std::size_t count)
{
    static const std::array<std::string, kMostValuesByField + 1> statements = [] {
        std::array<std::string, kMostValuesByField + 1> made;
        for (std::size_t size = 1; size <= kMostValuesByField; ++size) {
            std::string& sql = made[size];
            sql = "UPDATE CardData SET Value = CASE Field_Id";
            for (std::size_t index = 0; index < size; ++index) {
                sql += " WHEN ?" + std::to_string(2 + 2 * index) + " THEN ?" +
                       std::to_string(3 + 2 * index);
            }
            sql += " ELSE Value END WHERE Card_Id = ?1";
        }
        return made;
    }();
    return statements.at(count).c_str();
}

enum class InPlace
{
    Written,
    // The rows are not those of the values: they are to be written anew.
    NotHeld,
    Failed,
};

// Rewrites each value in the row of its field, in one statement. The card's rows hold the
// values' fields in order, each once; the count of rows reached checks it once more.
InPlace rewriteByField(const SqlDatabase& database, std::int64_t cardId,
                       const std::vector<EncryptedValue>& values)
{
    SqlStatement update(database, valuesByFieldUpdate(values.size()));
    update.bind(1, cardId);
    for (std::size_t index = 0; index < values.size(); ++index) {
        update.bind(static_cast<int>(2 + 2 * index), values[index].fieldId);
        update.bind(static_cast<int>(3 + 2 * index), values[index].stored);
    }
    if (!update.execute()) {
        return InPlace::Failed;
    }
    return update.changedRows() == static_cast<std::int64_t>(values.size()) ? InPlace::Written
                                                                            : InPlace::NotHeld;
}

// Rewrites each value in the stored row at its place; the rows hold the values' fields in
// order.
InPlace rewriteByRow(const SqlDatabase& database, const std::vector<StoredValueRow>& rows,
                     const std::vector<EncryptedValue>& values,
                     std::optional<ColumnDigest>& written)
{
    SqlStatement update(database, kUpdateCardValue);
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (!update.executeWith(values[index].stored, rows[index].rowId)) {
            return InPlace::Failed;
        }
        if (update.changedRows() != 1) {
            written.reset();
        }
    }
    return InPlace::Written;
}

// Adds the value rows as a read of them gives them back where they store as bound.
void addValueRows(ColumnDigest& digest, const std::vector<EncryptedValue>& values)
{
    for (const EncryptedValue& value : values) {
        digest.addValueRow(std::to_string(value.fieldId), value.stored);
    }
    digest.endRows(static_cast<int>(values.size()));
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
    // Where the tables store what is bound, one read before the writes both checks the card
    // and finds its value rows, and what was written is known without reading it back.
    bool storesAsBound = cardRowsStoreAsBound();
    std::optional<StoredCardRows> stored;
    long id = card->GetId();
    // Rows this connection read or wrote last, with nothing written since, are as it
    // remembers them: they are checked without being read again, and their layout is known.
    // Such rows were read whole or written by this connection, so they hold no field twice.
    const std::optional<std::uint64_t> currentLayout =
        id != 0 ? rememberedCurrentLayout(StoredKind::Card, std::to_string(id)) : std::nullopt;
    const bool current = currentLayout.has_value();
    if (id != 0 && !current) {
        const bool unchanged = checkStoredAsRemembered(StoredKind::Card, std::to_string(id),
                                                       storesAsBound ? &stored : nullptr);
        // A card holding one field's value twice would lose the one this save does not hold.
        const std::optional<bool> fieldTwice = storedCardHoldsFieldTwice(id, stored);
        if (fieldTwice == true) {
            m_lastFailure = FailureDamaged;
        }
        if (!unchanged || fieldTwice != false) {
            return 0;
        }
    }
    if (!checkCardTemplate(*card, templateId)) {
        return 0;
    }
    bool cardRowWritten = false;
    if (id == 0) {
        SqlStatement insert(*m_database, kInsertCard, card->GetCategoryId(), templateId, name,
                            card->GetIconId(), iconPath, textColor, backColor, card->IsFavorite());
        if (!insertRow(insert, id)) {
            return 0;
        }
        SqlStatement setNotes(*m_database, kUpdateCardNotes, notes, static_cast<std::int64_t>(id));
        cardRowWritten = setNotes.execute();
        // The notes reached the row inserted.
        storesAsBound = storesAsBound && setNotes.changedRows() == 1;
    } else {
        // Where the stored category is the card's, its index entry is left alone. Unread, the
        // category is taken to be unchanged first, and the whole row written when it was not.
        const bool inItsCategory = stored ? stored->categoryId == card->GetCategoryId() : current;
        std::int64_t changed = 0;
        if (inItsCategory) {
            SqlStatement update(*m_database, kUpdateCardInItsCategory, templateId, name,
                                card->GetIconId(), iconPath, textColor, backColor,
                                card->IsFavorite(), notes, static_cast<std::int64_t>(id),
                                card->GetCategoryId());
            cardRowWritten = update.execute();
            changed = update.changedRows();
        }
        if (!inItsCategory || (cardRowWritten && changed == 0)) {
            SqlStatement update(*m_database, kUpdateCard, card->GetCategoryId(), templateId, name,
                                card->GetIconId(), iconPath, textColor, backColor,
                                card->IsFavorite(), notes, static_cast<std::int64_t>(id));
            cardRowWritten = update.execute();
            changed = update.changedRows();
        }
        // One row holds the identifier, and it holds what was bound.
        storesAsBound = storesAsBound && changed == 1;
    }
    if (!cardRowWritten) {
        return 0;
    }
    std::optional<ColumnDigest> written;
    if (storesAsBound) {
        // In the order a read of the card's rows digests them.
        ColumnDigest& digest = written.emplace();
        digest.add(std::to_string(card->GetCategoryId()));
        digest.add(templateId);
        digest.add(name);
        digest.add(std::to_string(card->GetIconId()));
        digest.add(iconPath);
        digest.add(notes);
        digest.add(textColor);
        digest.add(backColor);
        digest.add(std::to_string(card->IsFavorite()));
        digest.endRows(1);
    }
    if (!writeCardValues(static_cast<std::int64_t>(id), *card->GetFields(),
                         stored ? &stored->values : nullptr, currentLayout, written)) {
        return 0;
    }
    if (written) {
        rememberStored(StoredKind::Card, std::to_string(id), written->value());
    } else {
        rememberStored(StoredKind::Card, std::to_string(id));
    }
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
        // Its cards went without their records.
        m_loaded->writtenWithoutRecords();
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

bool CDataLayer::writeCardValues(std::int64_t cardId, const CFieldList& fields,
                                 const std::vector<StoredValueRow>* storedRows,
                                 std::optional<std::uint64_t> storedLayout,
                                 std::optional<ColumnDigest>& written)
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
    // Whether the rows hold the values' fields in order is known from the rows or their
    // layout; only without either are they read.
    std::optional<std::vector<StoredValueRow>> readRows;
    const auto readStoredRows = [&] {
        readRows = readValueRows(*m_database, cardId);
        storedRows = readRows ? &*readRows : nullptr;
    };
    if (storedRows == nullptr && !storedLayout) {
        readStoredRows();
    }
    const bool held = storedRows != nullptr ? rowsHoldFieldsInOrder(*storedRows, values)
                                            : storedLayout == layoutOf(values);
    // Rewriting each value where it lies leaves the index of the values untouched. A few
    // values of distinct fields take one statement; the others one a row, by its place.
    InPlace inPlace = InPlace::NotHeld;
    if (held && values.size() <= kMostValuesByField && fieldsDistinct(values)) {
        inPlace = values.empty() ? InPlace::Written : rewriteByField(*m_database, cardId, values);
    } else if (held) {
        if (storedRows == nullptr) {
            readStoredRows();
        }
        if (storedRows != nullptr && rowsHoldFieldsInOrder(*storedRows, values)) {
            inPlace = rewriteByRow(*m_database, *storedRows, values, written);
        }
    }
    if (inPlace == InPlace::Failed) {
        return false;
    }
    if (inPlace == InPlace::NotHeld) {
        if (!SqlStatement(*m_database, kDeleteCardValues, cardId).execute()) {
            return false;
        }
        SqlStatement insert(*m_database, kInsertCardValue);
        std::int64_t lastRowId = 0;
        for (const EncryptedValue& value : values) {
            if (!insert.executeWith(cardId, value.fieldId, value.stored) ||
                insert.changedRows() != 1) {
                return false;
            }
            // Read back in row order, the rows come in the order they were written only
            // while each new row identifier is above the last.
            const std::int64_t rowId = m_database->lastInsertRowId();
            if (rowId <= lastRowId) {
                written.reset();
            }
            lastRowId = rowId;
        }
    }
    if (written) {
        addValueRows(*written, values);
    }
    return true;
}

bool CDataLayer::cardRowsStoreAsBound()
{
    std::int64_t schemaVersion = 0;
    {
        SqlStatement version(*m_database, "PRAGMA schema_version");
        if (version.step() != SqlStatement::Step::Row) {
            return false;
        }
        schemaVersion = version.columnInt64(0);
    }
    if (!m_cardRowsStoreAsBound || m_cardRowsStoreAsBound->first != schemaVersion) {
        m_cardRowsStoreAsBound.emplace(schemaVersion,
                                       brennic::detail::CardRowsStoreAsBound(*m_database));
    }
    return m_cardRowsStoreAsBound->second;
}

bool CDataLayer::insertRow(SqlStatement& insert, long& id)
{
    // An insert that a conflict clause ignored leaves the last row identifier of another row.
    if (!insert.execute() || insert.changedRows() != 1) {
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
    SqlStatement row = insert ? SqlStatement(*m_database, kInsertTemplate, templateId, name,
                                             templ->GetIconId(), iconPath)
                              : SqlStatement(*m_database, kUpdateTemplate, name, templ->GetIconId(),
                                             iconPath, templateId);
    const bool rowWritten = row.execute() && (!insert || row.changedRows() == 1);
    if (!rowWritten || !SqlStatement(*m_database, kDeleteFieldDefinitions, templateId).execute()) {
        return 0;
    }
    const CFieldList* fields = templ->GetFields();
    SqlStatement insertField(*m_database, kInsertFieldDefinition);
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        if (!insertField.executeWith(field->GetId(), templateId, field->GetOrder(),
                                     Utf16ToUtf8(field->GetName()),
                                     static_cast<int>(field->GetFieldType())) ||
            insertField.changedRows() != 1) {
            return 0;
        }
    }
    if (!insert && fields->GetCount() == 0 && !dropValuesOfFieldlessTemplate(*fields, templateId)) {
        return 0;
    }
    SqlStatement deleteValues(*m_database, kDeleteValuesOfRemovedField);
    for (int index = 0; index < fields->GetRemovedCount(); ++index) {
        const int removedId = fields->GetRemovedId(index);
        if (isHeld(*fields, removedId)) {
            continue;
        }
        if (!deleteValues.executeWith(removedId, templateId)) {
            return 0;
        }
        // The values went from cards whose records stay.
        if (deleteValues.changedRows() > 0) {
            m_loaded->writtenWithoutRecords();
        }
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

std::optional<bool>
CDataLayer::storedCardHoldsFieldTwice(std::int64_t cardId,
                                      const std::optional<StoredCardRows>& stored) const
{
    if (!stored) {
        SqlStatement twice(*m_database, kCardHoldsFieldTwice, cardId);
        if (twice.step() != SqlStatement::Step::Row) {
            return std::nullopt;
        }
        return twice.columnInt64(0) != 0;
    }
    std::unordered_set<std::int64_t> fieldIds;
    for (const StoredValueRow& row : stored->values) {
        if (row.fieldId && !fieldIds.insert(*row.fieldId).second) {
            return true;
        }
    }
    return false;
}

bool CDataLayer::dropValuesOfFieldlessTemplate(const CFieldList& fields,
                                               const std::string& templateId)
{
    if (fields.GetRemovedCount() > 0) {
        SqlStatement deleteValues(*m_database, kDeleteValuesOfTemplate, templateId);
        if (!deleteValues.execute()) {
            return false;
        }
        // The values went from cards whose records stay.
        if (deleteValues.changedRows() > 0) {
            m_loaded->writtenWithoutRecords();
        }
        return true;
    }
    SqlStatement values(*m_database, kTemplateHoldsValues, templateId);
    return values.step() == SqlStatement::Step::Row && values.columnInt64(0) == 0;
}
