// CDataLayer: loading cards, categories and templates.

#include "BusyWait.h"
#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoredDigest.h"
#include "Utf.h"
#include "brennic/DataLayer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using brennic::detail::ColumnDigest;
using brennic::detail::ReadSnapshot;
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
// Values in the order they were written, which the digest of a card's stored rows follows.
constexpr char kCardValues[] =
    "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ? ORDER BY rowid";

constexpr char kFieldDefinitions[] =
    "SELECT id, FieldOrder, Name, Type FROM TemplateData WHERE Template_Id = ?";
// The fields the template's cards hold values of; a field identifier that is not an
// integer reads as null.
constexpr char kFieldsWithValues[] =
    "SELECT DISTINCT CASE WHEN typeof(CardData.Field_Id) = 'integer' THEN CardData.Field_Id END "
    "FROM Card JOIN CardData ON CardData.Card_Id = Card.id WHERE Card.Template = ?";

// A plain text column's text as UTF-16 in converted, valid until its next use; null for
// SQL null.
const char16_t* plainText(const std::optional<std::string_view>& stored, std::u16string& converted)
{
    if (!stored) {
        return nullptr;
    }
    brennic::detail::Utf8ToUtf16(*stored, converted);
    return converted.c_str();
}

// An encrypted column's text as decryption takes it: SQL null reads as no text.
std::string_view storedText(const std::optional<std::string_view>& stored)
{
    return stored.value_or(std::string_view());
}

constexpr int kFullCardDigestColumns = 9;
constexpr int kCategoryDigestColumns = 5;

// The texts of the columns after a row's id, each read from the engine once: the object
// takes its texts from them and the digest of its stored rows covers them. Read after the
// row's numbers, they stay valid until the row's statement steps on.
template <int Columns>
class RowTexts
{
public:
    explicit RowTexts(const SqlStatement& row)
    {
        for (int column = 1; column <= Columns; ++column) {
            m_texts[column - 1] = row.columnValue(column, m_digits[column - 1]);
        }
    }
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;

    const std::optional<std::string_view>& operator[](int column) const
    {
        return m_texts[static_cast<std::size_t>(column - 1)];
    }

    // A load digests the rows it reads as the check of a later save reads them (the
    // columns after the id, the row count, then each value's field and text and their
    // count), so that remembering what it loaded takes no second read.
    ColumnDigest digest() const
    {
        ColumnDigest digest;
        for (const std::optional<std::string_view>& text : m_texts) {
            digest.add(text);
        }
        digest.endRows(1);
        return digest;
    }

private:
    std::array<std::optional<std::string_view>, Columns> m_texts;
    // Where the texts of integers are.
    std::array<SqlStatement::IntegerDigits, Columns> m_digits;
};

// Appends one new, clean object per remaining row, filled by fill; the list owns it.
// Any failure (a failed step, a row the objects cannot hold, no memory, a list that
// cannot grow) takes back what was appended and gives 0: a list cut short must not pass
// for the whole list, since callers such as the password change rewrite what they loaded.
template <typename Object, typename Fill>
int appendRows(SqlStatement& rows, brennic::detail::OwningPointerArray<Object>& list, Fill fill)
{
    if (!rows.isPrepared()) {
        return 0;
    }
    const int countBefore = list.Count();
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        std::unique_ptr<Object> object(new (std::nothrow) Object());
        if (object == nullptr || !fill(object.get())) {
            break;
        }
        object->SetDirty(0);
        if (!list.Append(object.get())) {
            break;
        }
        object.release();
    }
    if (step != SqlStatement::Step::Done) {
        list.Truncate(countBefore);
        return 0;
    }
    return 1;
}

// A stored type outside the known ones stays as stored: the library never interprets it.
CField::FieldType fieldType(int storedType)
{
    return static_cast<CField::FieldType>(storedType);
}

// A stored row identifier the object model can hold: 1 and above.
bool isRowId(const std::optional<int>& id)
{
    return id && *id > 0;
}

// Appends a field for a value, as lookup with creation makes it, without looking for one:
// the caller knows there is none. Null when it cannot be made or added.
CField* appendValueField(CFieldList& list, int id)
{
    std::unique_ptr<CField> field(new (std::nothrow)
                                      CField(id, 0, nullptr, CField::FieldTypeDefault));
    if (field == nullptr || !list.AddField(field.get())) {
        return nullptr;
    }
    return field.release();
}

// Gives target the values of loaded: each replaces the value of the first field with its
// identifier, or of a new field appended for it.
void mergeValues(const CFieldList& loaded, CFieldList& target)
{
    std::unordered_map<int, CField*> byId;
    byId.reserve(static_cast<std::size_t>(target.GetCount() + loaded.GetCount()));
    for (int index = 0; index < target.GetCount(); ++index) {
        CField* field = target.GetFieldByIndex(index);
        byId.try_emplace(field->GetId(), field);
    }
    for (int index = 0; index < loaded.GetCount(); ++index) {
        const CField* value = loaded.GetFieldByIndex(index);
        CField*& field = byId[value->GetId()];
        if (field == nullptr) {
            field = appendValueField(target, value->GetId());
            if (field == nullptr) {
                continue;
            }
        }
        field->SetValue(value->GetValue());
    }
}

// Appends a field for each value row of a card to fields, which hold no value of it yet; an
// identifier met again takes the later value into its first field. False when a row could
// not be read or a field not be made.
template <typename Decrypt>
bool readValues(SqlStatement& rows, CFieldList& fields, const Decrypt& decrypt,
                ColumnDigest& digest)
{
    int count = 0;
    // Identifiers come in rising order as the values were saved: only one that does not
    // needs a lookup, and the lookup table is built on the first such one.
    int lastId = INT_MIN;
    std::unordered_map<int, CField*> byId;
    bool indexed = false;
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        const std::optional<int> fieldId = rows.columnInt32(0);
        if (!fieldId) {
            return false;
        }
        SqlStatement::IntegerDigits digits;
        const std::optional<std::string_view> fieldText = rows.columnValue(0, digits);
        const std::optional<std::string_view> value = rows.columnValue(1);
        CField* field = nullptr;
        if (*fieldId <= lastId || indexed) {
            if (!indexed) {
                for (int index = 0; index < fields.GetCount(); ++index) {
                    CField* held = fields.GetFieldByIndex(index);
                    byId.try_emplace(held->GetId(), held);
                }
                indexed = true;
            }
            field = byId[*fieldId];
        }
        if (field == nullptr) {
            field = appendValueField(fields, *fieldId);
            if (field == nullptr) {
                return false;
            }
            if (indexed) {
                byId[*fieldId] = field;
            }
        }
        lastId = std::max(lastId, *fieldId);
        field->SetValue(decrypt(storedText(value)));
        digest.add(fieldText);
        digest.add(value);
        ++count;
    }
    digest.endRows(count);
    return step == SqlStatement::Step::Done;
}

} // namespace

int CDataLayer::Load(CCard* card, int headerOnly)
{
    if (!m_connected || card == nullptr || card->GetId() == 0) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    card->CleanUp();
    bool loaded = false;
    ColumnDigest digest;
    {
        SqlStatement row(*m_database, headerOnly ? kHeaderCardById : kFullCardById,
                         static_cast<std::int64_t>(card->GetId()));
        loaded = row.step() == SqlStatement::Step::Row && load(card, row, headerOnly != 0, digest);
    }
    if (loaded && !headerOnly) {
        SqlStatement values(*m_database, kCardValues);
        int valueCount = 0;
        loaded = loadCardData(card, values, valueCount, digest);
    }
    if (!loaded) {
        // No half-read card: its texts go as for a card that is not there.
        card->CleanUp();
    } else if (!headerOnly) {
        rememberStored(StoredKind::Card, std::to_string(card->GetId()), digest.value());
    }
    card->SetDirty(0);
    return loaded ? 1 : 0;
}

int CDataLayer::Load(CCardList* cards, int headerOnly, int categoryId)
{
    if (!m_connected || cards == nullptr || categoryId < 0) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    const int countBefore = cards->GetCount();
    std::vector<std::uint64_t> digests;
    std::vector<std::uint64_t>* const keptDigests = headerOnly ? nullptr : &digests;
    int loaded = 0;
    if (categoryId == 0) {
        SqlStatement rows(*m_database, headerOnly ? kHeaderCardsAll : kFullCardsAll);
        loaded = loadCardList(cards, rows, headerOnly != 0, keptDigests);
    } else {
        SqlStatement rows(*m_database, headerOnly ? kHeaderCardsByCategory : kFullCardsByCategory,
                          categoryId);
        loaded = loadCardList(cards, rows, headerOnly != 0, keptDigests);
    }
    if (loaded && !headerOnly) {
        for (int index = countBefore; index < cards->GetCount(); ++index) {
            rememberStored(StoredKind::Card, std::to_string(cards->GetCard(index)->GetId()),
                           digests[static_cast<std::size_t>(index - countBefore)]);
        }
    }
    return loaded;
}

int CDataLayer::LoadFavoriteCards(CCardList* cards)
{
    if (!m_connected || cards == nullptr) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    SqlStatement rows(*m_database, kFavoriteCards);
    return loadCardList(cards, rows, true, nullptr);
}

int CDataLayer::Load(CCategory* category)
{
    if (!m_connected || category == nullptr || category->GetId() == 0) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    category->CleanUp();
    bool loaded = false;
    ColumnDigest digest;
    {
        SqlStatement row(*m_database, kCategoryById, static_cast<std::int64_t>(category->GetId()));
        loaded = row.step() == SqlStatement::Step::Row && load(category, row);
        if (loaded) {
            digest = RowTexts<kCategoryDigestColumns>(row).digest();
        }
    }
    if (!loaded) {
        category->CleanUp();
    } else {
        rememberStored(StoredKind::Category, std::to_string(category->GetId()), digest.value());
    }
    category->SetDirty(0);
    return loaded ? 1 : 0;
}

int CDataLayer::Load(CCategoryList* categories, int parentId)
{
    if (!m_connected || categories == nullptr) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    const int countBefore = categories->GetCount();
    std::vector<std::uint64_t> digests;
    int loaded = 0;
    {
        // A negative parent asks for the top level, whose parent column holds 0.
        SqlStatement rows = parentId == 0 ? SqlStatement(*m_database, kCategoriesAll)
                                          : SqlStatement(*m_database, kCategoriesByParent,
                                                         parentId < 0 ? 0 : parentId);
        loaded = appendRows(rows, categories->m_categories, [&](CCategory* category) {
            if (!load(category, rows)) {
                return false;
            }
            digests.push_back(RowTexts<kCategoryDigestColumns>(rows).digest().value());
            return true;
        });
    }
    if (loaded) {
        for (int index = countBefore; index < categories->GetCount(); ++index) {
            rememberStored(StoredKind::Category,
                           std::to_string(categories->GetCategory(index)->GetId()),
                           digests[static_cast<std::size_t>(index - countBefore)]);
        }
    }
    return loaded;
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
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    // The header is read aside, so that a failed read changes nothing.
    CTemplate header;
    SqlStatement::Step step = SqlStatement::Step::Failed;
    {
        SqlStatement row(*m_database, kTemplateById, templateId);
        step = row.step();
        if (step == SqlStatement::Step::Row && !load(&header, row)) {
            return 0;
        }
    }
    if (step == SqlStatement::Step::Failed) {
        return 0;
    }
    if (!headerOnly) {
        CFieldList* fields = templ->GetFields();
        const int countBefore = fields->GetCount();
        if (!loadFieldDefinitions(fields, templateId)) {
            return 0;
        }
        const std::optional<bool> whole =
            step == SqlStatement::Step::Row ? valuesBelongToFields(templateId, *fields, countBefore)
                                            : std::optional(true);
        if (whole != true) {
            // No template that misses fields its cards hold values of.
            fields->m_fields.Truncate(countBefore);
            if (whole == false) {
                m_lastFailure = FailureDamaged;
            }
            return 0;
        }
    }
    if (step == SqlStatement::Step::Row) {
        templ->SetName(header.GetName());
        templ->SetIconId(header.GetIconId());
        templ->SetIconPath(header.GetIconPath());
    }
    if (!headerOnly) {
        templ->SetDirty(0);
        if (step == SqlStatement::Step::Row) {
            rememberStored(StoredKind::Template, templateId);
        }
    }
    return step == SqlStatement::Step::Row ? 1 : 0;
}

int CDataLayer::Load(CTemplateList* templates)
{
    if (!m_connected || templates == nullptr) {
        return 0;
    }
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 0;
    }
    SqlStatement rows(*m_database, kTemplatesAll);
    return appendRows(rows, templates->m_templates,
                      [&](CTemplate* templ) { return load(templ, rows); });
}

int CDataLayer::IsTemplateInUse(const char16_t* templateId)
{
    if (!m_connected || templateId == nullptr) {
        return 0;
    }
    // A template whose use cannot be read counts as used, so that it is never deleted
    // from under its cards.
    const ReadSnapshot snapshot(*m_database);
    if (!walletServesLoads()) {
        return 1;
    }
    SqlStatement row(*m_database, "SELECT id FROM Card WHERE Template = ? LIMIT 1",
                     brennic::detail::Utf16ToUtf8(templateId));
    return row.step() == SqlStatement::Step::Done ? 0 : 1;
}

bool CDataLayer::walletServesLoads()
{
    m_busyWait->beginOperation();
    m_lastFailure = FailureNone;
    return verifierStillHeld() && indexesServeLoads();
}

bool CDataLayer::load(CCard* card, const SqlStatement& row, bool headerOnly,
                      ColumnDigest& digest) const
{
    const std::optional<int> id = row.columnInt32(0);
    const std::optional<int> categoryId = row.columnInt32(1);
    if (!isRowId(id) || !categoryId) {
        return false;
    }
    const int iconId = row.columnLow32(headerOnly ? 3 : 4);
    const int favorite = row.columnLow32(headerOnly ? 5 : 9);
    card->SetId(*id);
    card->SetCategoryId(*categoryId);
    card->SetIconId(iconId);
    card->SetFavorite(favorite);
    std::u16string converted;
    if (headerOnly) {
        card->SetName(decryptColumn(row.columnText(2)));
        card->SetIconPath(plainText(row.columnValue(4), converted));
        return true;
    }
    const RowTexts<kFullCardDigestColumns> texts(row);
    card->SetTemplateId(plainText(texts[2], converted));
    card->SetName(decryptColumn(storedText(texts[3])));
    card->SetIconPath(plainText(texts[5], converted));
    card->SetNotes(decryptColumn(storedText(texts[6])));
    card->SetTextColor(plainText(texts[7], converted));
    card->SetBackColor(plainText(texts[8], converted));
    digest = texts.digest();
    return true;
}

bool CDataLayer::load(CCategory* category, const SqlStatement& row) const
{
    const std::optional<int> id = row.columnInt32(0);
    const std::optional<int> parentId = row.columnInt32(1);
    if (!isRowId(id) || !parentId) {
        return false;
    }
    std::u16string converted;
    category->SetId(*id);
    category->SetCategoryId(*parentId);
    category->SetTemplateId(plainText(row.columnValue(2), converted));
    category->SetIconId(row.columnLow32(4));
    category->SetIconPath(plainText(row.columnValue(5), converted));
    category->SetName(decryptColumn(row.columnText(3)));
    return true;
}

bool CDataLayer::load(CTemplate* templ, const SqlStatement& row) const
{
    std::u16string converted;
    templ->SetTemplateId(plainText(row.columnValue(0), converted));
    templ->SetName(plainText(row.columnValue(1), converted));
    templ->SetIconId(row.columnLow32(2));
    templ->SetIconPath(plainText(row.columnValue(3), converted));
    return true;
}

int CDataLayer::loadCardData(CCard* card, SqlStatement& rows, int& valueCount,
                             ColumnDigest& digest) const
{
    if (!rows.isPrepared()) {
        return 0;
    }
    rows.rebind(static_cast<std::int64_t>(card->GetId()));
    const auto decrypt = [this](std::string_view stored) { return decryptColumn(stored); };
    CFieldList& target = *card->GetFields();
    // A card without fields (every card of a list) takes the values directly: a failed read
    // takes them back, leaving it as it was.
    if (target.GetCount() == 0) {
        // Room for as many as the last card had; a list that cannot have it grows as it goes.
        (void)target.m_fields.Reserve(valueCount);
        if (!readValues(rows, target, decrypt, digest)) {
            target.m_fields.Truncate(0);
            return 0;
        }
        valueCount = target.GetCount();
        return 1;
    }
    // Every row is read before the card changes.
    CFieldList loaded;
    if (!readValues(rows, loaded, decrypt, digest)) {
        return 0;
    }
    mergeValues(loaded, target);
    return 1;
}

int CDataLayer::loadCardList(CCardList* cards, SqlStatement& rows, bool headerOnly,
                             std::vector<std::uint64_t>* digests) const
{
    // One statement reads the values of every card in turn.
    std::optional<SqlStatement> values;
    int valueCount = 0;
    if (!headerOnly) {
        values.emplace(*m_database, kCardValues);
    }
    return appendRows(rows, cards->m_cards, [&](CCard* card) {
        ColumnDigest digest;
        if (!load(card, rows, headerOnly, digest)) {
            return false;
        }
        if (headerOnly) {
            return true;
        }
        if (!loadCardData(card, *values, valueCount, digest)) {
            return false;
        }
        if (digests != nullptr) {
            digests->push_back(digest.value());
        }
        return true;
    });
}

int CDataLayer::loadFieldDefinitions(CFieldList* fields, const std::string& templateId) const
{
    SqlStatement rows(*m_database, kFieldDefinitions, templateId);
    if (!rows.isPrepared()) {
        return 0;
    }
    const int countBefore = fields->GetCount();
    std::u16string converted;
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        const std::optional<int> id = rows.columnInt32(0);
        if (!id) {
            break;
        }
        const int order = rows.columnLow32(1);
        const CField::FieldType type = fieldType(rows.columnLow32(3));
        std::unique_ptr<CField> definition(
            new (std::nothrow) CField(*id, order, plainText(rows.columnValue(2), converted), type));
        if (definition == nullptr || !fields->AddField(definition.get())) {
            break;
        }
        definition.release();
    }
    if (step != SqlStatement::Step::Done) {
        fields->m_fields.Truncate(countBefore);
        return 0;
    }
    return 1;
}

std::optional<bool> CDataLayer::valuesBelongToFields(const std::string& templateId,
                                                     const CFieldList& fields, int first) const
{
    std::unordered_set<std::int64_t> fieldIds;
    for (int index = first; index < fields.GetCount(); ++index) {
        fieldIds.insert(fields.GetFieldByIndex(index)->GetId());
    }
    SqlStatement rows(*m_database, kFieldsWithValues, templateId);
    SqlStatement::Step step;
    while ((step = rows.step()) == SqlStatement::Step::Row) {
        if (rows.columnIsNull(0) || !fieldIds.contains(rows.columnInt64(0))) {
            return false;
        }
    }
    if (step != SqlStatement::Step::Done) {
        return std::nullopt;
    }
    return true;
}
