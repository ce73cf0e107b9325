#include "WalletSchema.h"

#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoredDigest.h"

#include <cctype>
#include <optional>

namespace brennic::detail {

namespace {

constexpr char kSchemaVersion[] = "PRAGMA schema_version";
constexpr char kWalletTableSchemas[] =
    "SELECT lower(name), sql FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
    "('card', 'carddata', 'category', 'template', 'templatedata', 'metadata')";
constexpr char kMetaDataUniqueIndexes[] =
    "SELECT name FROM pragma_index_list('MetaData') WHERE \"unique\" = 1 AND partial = 0";
constexpr char kIndexColumns[] = "SELECT cid, name FROM pragma_index_info(?)";

// What stands for a literal, a quoted name or a comment among the words: no keyword.
constexpr char kOpaqueWord[] = "'";

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The words and punctuation of SQL text, words in upper case.
std::vector<std::string> SqlWords(std::string_view sql)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = sql.find(end, at);
        at = found == std::string_view::npos ? sql.size() : found + end.size();
    };
    while (at < sql.size()) {
        const char c = sql[at];
        const std::string_view rest = sql.substr(at);
        if (rest.starts_with("--")) {
            skipPast("\n");
        } else if (rest.starts_with("/*")) {
            skipPast("*/");
        } else if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote stands for itself inside.
            ++at;
            for (;;) {
                skipPast(std::string_view(&c, 1));
                if (at >= sql.size() || sql[at] != c) {
                    break;
                }
                ++at;
            }
            words.emplace_back(kOpaqueWord);
        } else if (c == '[') {
            skipPast("]");
            words.emplace_back(kOpaqueWord);
        } else if (IsWordCharacter(c)) {
            std::string word;
            for (; at < sql.size() && IsWordCharacter(sql[at]); ++at) {
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[at])));
            }
            words.push_back(std::move(word));
        } else {
            if (std::isspace(static_cast<unsigned char>(c)) == 0) {
                words.emplace_back(1, c);
            }
            ++at;
        }
    }
    return words;
}

// Whether a conflict clause of the table makes a write drop or overwrite rows where it
// should fail. A key write of MetaData tries an insert and updates where it failed: its
// REPLACE still leaves the one row with the new value, its IGNORE loses the value.
bool HasSilentConflictClause(std::string_view table, std::string_view createTable)
{
    for (const std::string& resolution : ConflictResolutions(createTable)) {
        if (resolution == "IGNORE" || (resolution == "REPLACE" && table != "metadata")) {
            return true;
        }
    }
    return false;
}

// Whether MetaData holds a unique key of its names alone: a unique index, not partial,
// of the one column Name.
std::optional<bool> MetaDataNamesAreUnique(SqlDatabase& database)
{
    std::vector<std::string> indexes;
    {
        SqlStatement list(database, kMetaDataUniqueIndexes);
        SqlStatement::Step step;
        while ((step = list.step()) == SqlStatement::Step::Row) {
            indexes.emplace_back(list.columnText(0));
        }
        if (step != SqlStatement::Step::Done) {
            return std::nullopt;
        }
    }
    for (const std::string& index : indexes) {
        SqlStatement columns(database, kIndexColumns, index);
        int count = 0;
        bool onName = false;
        SqlStatement::Step step;
        while ((step = columns.step()) == SqlStatement::Step::Row) {
            ++count;
            std::string name(columns.columnText(1));
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            onName = columns.columnInt64(0) >= 0 && name == "name";
        }
        if (step != SqlStatement::Step::Done) {
            return std::nullopt;
        }
        if (count == 1 && onName) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> ConflictResolutions(std::string_view createTable)
{
    const std::vector<std::string> words = SqlWords(createTable);
    std::vector<std::string> resolutions;
    for (std::size_t index = 0; index + 2 < words.size(); ++index) {
        if (words[index] == "ON" && words[index + 1] == "CONFLICT") {
            resolutions.push_back(words[index + 2]);
        }
    }
    return resolutions;
}

SchemaCheck CheckWalletSchema(SqlDatabase& database)
{
    SchemaCheck check;
    const ReadSnapshot snapshot(database);
    const auto unreadable = [&] {
        check.verdict = SchemaVerdict::Unreadable;
        check.engineCode = database.lastErrorCode();
        return check;
    };
    {
        SqlStatement version(database, kSchemaVersion);
        if (version.step() != SqlStatement::Step::Row) {
            return unreadable();
        }
        check.schemaVersion = version.columnInt64(0);
    }
    check.verdict = SchemaVerdict::Damaged;
    // A trigger could drop or change what a save writes, and the save would still succeed.
    const std::optional<bool> triggers = WalletTablesHaveTriggers(database);
    if (!triggers) {
        return unreadable();
    }
    if (*triggers) {
        return check;
    }
    {
        SqlStatement tables(database, kWalletTableSchemas);
        SqlStatement::Step step;
        while ((step = tables.step()) == SqlStatement::Step::Row) {
            if (HasSilentConflictClause(tables.columnText(0), tables.columnText(1))) {
                return check;
            }
        }
        if (step != SqlStatement::Step::Done) {
            return unreadable();
        }
    }
    const std::optional<bool> uniqueNames = MetaDataNamesAreUnique(database);
    if (!uniqueNames) {
        return unreadable();
    }
    if (*uniqueNames) {
        check.verdict = SchemaVerdict::Sound;
    }
    return check;
}

} // namespace brennic::detail
