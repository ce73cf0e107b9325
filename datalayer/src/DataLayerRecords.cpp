// CDataLayer: what this connection loaded, so that it never saves over another program's
// change. The digests cover the stored texts exactly as the file holds them (names, notes
// and values still encrypted), so nothing about the file changes.

#include "LoadedRecords.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoredDigest.h"
#include "brennic/DataLayer.h"

#include <span>

using brennic::detail::ColumnDigest;
using brennic::detail::SqlStatement;

namespace {

struct StoredRows
{
    const char* sql;
    // The columns digested, from the first one on.
    int first;
    int columns;
};

// The rows of one object, each read in one order: by row identifier, which a rewrite of the
// same content keeps in the same order.
constexpr StoredRows kCardRows[] = {
    {"SELECT Cat_Id, Template, Name, Icon, IconPath, Notes, TextColor, BackColor, IsFavorite "
     "FROM Card WHERE id = ? ORDER BY rowid",
     0, 9},
    // The row identifiers come along for a save, which rewrites values where they lie.
    {"SELECT rowid, Field_Id, Value FROM CardData WHERE Card_Id = ? ORDER BY rowid", 1, 2},
};
const StoredRows& kCardRow = kCardRows[0];
const StoredRows& kCardValueRows = kCardRows[1];
constexpr StoredRows kCategoryRows[] = {
    {"SELECT Cat_Id, Template, Name, Icon, IconPath FROM Category WHERE id = ? ORDER BY rowid", 0,
     5},
};
constexpr StoredRows kTemplateRows[] = {
    {"SELECT Name, Icon, IconPath FROM Template WHERE Id = ? ORDER BY rowid", 0, 3},
    {"SELECT id, FieldOrder, Name, Type FROM TemplateData WHERE Template_Id = ? ORDER BY rowid", 0,
     4},
};

// A stored template without a single field row.
constexpr char kTemplateWithoutFields[] =
    "SELECT EXISTS (SELECT 1 FROM Template WHERE Id = ?) AND NOT EXISTS (SELECT 1 FROM "
    "TemplateData WHERE Template_Id = ?)";

} // namespace

std::optional<ColumnDigest>
CDataLayer::storedDigest(StoredKind kind, const std::string& key,
                         brennic::detail::StoredCardRows* cardRows) const
{
    std::span<const StoredRows> queries;
    switch (kind) {
    case StoredKind::Card:
        queries = kCardRows;
        break;
    case StoredKind::Category:
        queries = kCategoryRows;
        break;
    case StoredKind::Template:
        queries = kTemplateRows;
        break;
    }
    ColumnDigest digest;
    for (const StoredRows& query : queries) {
        SqlStatement rows =
            kind == StoredKind::Template
                ? SqlStatement(*m_database, query.sql, key)
                : SqlStatement(*m_database, query.sql, static_cast<std::int64_t>(std::stoll(key)));
        SqlStatement::Step step;
        int count = 0;
        while ((step = rows.step()) == SqlStatement::Step::Row) {
            // Types are asked before the digest reads the columns as text.
            if (cardRows != nullptr && &query == &kCardRow) {
                cardRows->categoryId = count == 0 && rows.columnIsInteger(0)
                                           ? std::optional(rows.columnInt64(0))
                                           : std::nullopt;
            } else if (cardRows != nullptr && &query == &kCardValueRows) {
                cardRows->values.push_back(
                    {rows.columnInt64(0), rows.columnIsInteger(1)
                                              ? std::optional<std::int64_t>(rows.columnInt64(1))
                                              : std::nullopt});
            }
            if (&query == &kCardValueRows) {
                digest.addValueRow(rows.columnValue(1), rows.columnValue(2));
            } else {
                digest.addColumns(rows, query.first, query.columns);
            }
            ++count;
        }
        if (step != SqlStatement::Step::Done) {
            return std::nullopt;
        }
        digest.endRows(count);
    }
    return digest;
}

void CDataLayer::rememberStored(StoredKind kind, const std::string& key)
{
    const std::optional<ColumnDigest> digest = storedDigest(kind, key);
    if (digest) {
        rememberStored(kind, key, *digest);
    } else {
        // Unknown is never taken for unchanged.
        m_loaded->erase({int(kind), key});
    }
}

void CDataLayer::rememberStored(StoredKind kind, const std::string& key, std::uint64_t digest)
{
    m_loaded->set({int(kind), key}, digest);
}

void CDataLayer::rememberStored(StoredKind kind, const std::string& key, const ColumnDigest& digest)
{
    m_loaded->set({int(kind), key}, digest.value(), digest.layout());
}

void CDataLayer::forgetStored(StoredKind kind, const std::string& key)
{
    m_loaded->erase({int(kind), key});
}

bool CDataLayer::isStoredAsRemembered(StoredKind kind, const std::string& key) const
{
    const std::optional<std::uint64_t> remembered = m_loaded->find({int(kind), key});
    if (!remembered) {
        return false;
    }
    const std::optional<ColumnDigest> stored = storedDigest(kind, key);
    return stored && stored->value() == *remembered;
}

std::optional<std::uint64_t> CDataLayer::rememberedCurrentLayout(StoredKind kind,
                                                                 const std::string& key) const
{
    return m_loaded->currentLayout({int(kind), key});
}

bool CDataLayer::checkStoredAsRemembered(StoredKind kind, const std::string& key,
                                         std::optional<brennic::detail::StoredCardRows>* cardRows)
{
    const std::optional<std::uint64_t> remembered = m_loaded->find({int(kind), key});
    if (!remembered && cardRows == nullptr) {
        return true;
    }
    brennic::detail::StoredCardRows rows;
    const std::optional<ColumnDigest> stored =
        storedDigest(kind, key, cardRows != nullptr ? &rows : nullptr);
    if (cardRows != nullptr) {
        *cardRows = stored ? std::optional(std::move(rows)) : std::nullopt;
    }
    if (!remembered || (stored && stored->value() == *remembered)) {
        return true;
    }
    m_lastFailure = FailureChangedElsewhere;
    return false;
}

bool CDataLayer::checkCardTemplate(const CCard& card, const std::string& templateId)
{
    if (templateId.empty()) {
        return true;
    }
    const brennic::detail::LoadedRecords::Key key{int(StoredKind::Template), templateId};
    std::optional<bool> holdsFields = m_loaded->foundInTransaction(key);
    if (!holdsFields) {
        // The card was edited against the template as this connection loaded it.
        if (!checkStoredAsRemembered(StoredKind::Template, templateId)) {
            return false;
        }
        SqlStatement fieldless(*m_database, kTemplateWithoutFields, templateId, templateId);
        if (fieldless.step() != SqlStatement::Step::Row) {
            return false;
        }
        holdsFields = fieldless.columnInt64(0) == 0;
        m_loaded->noteFoundInTransaction(key, *holdsFields);
    }
    if (*holdsFields) {
        return true;
    }
    // Values kept for a template that lost every field would make it read as damaged.
    const CFieldList& values = *card.GetFields();
    for (int index = 0; index < values.GetCount(); ++index) {
        const char16_t* value = values.GetFieldByIndex(index)->GetValue();
        if (value != nullptr && value[0] != u'\0') {
            m_lastFailure = FailureChangedElsewhere;
            return false;
        }
    }
    return true;
}
