/*
 * Builds the hand-written floor from SQLite connections and statements that own their handles, an
 * AES cipher keyed once per direction, and readers, a writer and a re-encryptor on top of them.
 * Each statement is prepared in a constructor and reused, and reset after each pass. Values read
 * are decrypted through RawCipher::decrypt, and values written are encrypted into member buffers
 * bound with SQLITE_STATIC. Writes and re-encryption run between BEGIN and COMMIT on the caller's
 * connection, while OpenAndCheckPassword opens its own connection.
 */
#include "RawFloor.h"

#include <clocale>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {
namespace {

// Reinstalled before every value, so each value is enciphered from the same starting vector and
// one context serves all values.
constexpr unsigned char kZeroIv[16] = {};

std::string Column(sqlite3_stmt* statement, int column)
{
    // A NULL column yields a null pointer and so an empty string.
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void Step(RawConnection& db, sqlite3_stmt* statement)
{
    // The reset comes before the check, so the statement can be stepped again even after a
    // failure, and its bindings survive the reset. Any result but SQLITE_DONE, a returned row
    // included, throws.
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
}

void DecryptColumn(RawCipher& cipher, sqlite3_stmt* statement, int column, std::string& plain)
{
    // A NULL column gives a null pointer, which decrypt turns into empty plain text.
    cipher.decrypt(sqlite3_column_text(statement, column), sqlite3_column_bytes(statement, column),
                   plain);
}

evp_cipher_ctx_st* KeyedContext(const Key& key, int encrypt)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // An encrypt argument of 1 chooses encryption and 0 decryption. Freeing a null context does
    // nothing, so one branch covers both failures.
    if (context == nullptr ||
        EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), kZeroIv, encrypt) != 1) {
        EVP_CIPHER_CTX_free(context);
        throw std::runtime_error("cannot key the cipher");
    }
    return context;
}

} // namespace

RawConnection::RawConnection(const std::filesystem::path& path)
{
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed before
    // throwing. Without SQLITE_OPEN_CREATE the file must already exist.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path.string());
    }
}

RawConnection::~RawConnection()
{
    sqlite3_close(m_db);
}

void RawConnection::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(m_db));
    }
}

RawStatement::RawStatement(RawConnection& db, const char* sql)
{
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        // On failure the statement is null, and finalizing null does nothing.
        sqlite3_finalize(m_statement);
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_statement);
}

Key KeyOf(const std::string& utf8Password)
{
    Key key{};
    unsigned int length = 0;
    // size() + 1 hashes the terminating NUL too, so a 5-byte password digests 6 bytes. MD5 gives
    // exactly 16 bytes, and any other length throws.
    if (EVP_Digest(utf8Password.c_str(), utf8Password.size() + 1, key.data(), &length, EVP_md5(),
                   nullptr) != 1 ||
        length != key.size()) {
        throw std::runtime_error("cannot digest the password");
    }
    return key;
}

void RawCipher::ContextDeleter::operator()(evp_cipher_ctx_st* context) const
{
    EVP_CIPHER_CTX_free(context);
}

RawCipher::RawCipher(const Key& key)
    : m_encrypt(KeyedContext(key, 1)), m_decrypt(KeyedContext(key, 0))
{
}

RawCipher::~RawCipher() = default;

void RawCipher::decrypt(const unsigned char* stored, int length, std::string& plain)
{
    plain.clear();
    // Fewer than 4 characters cannot hold one Base64 group, so plain stays empty.
    if (stored == nullptr || length < 4) {
        return;
    }
    // Base64 gives 3 bytes per 4 characters: 24 characters need 18 bytes, and the buffer is sized
    // to 22.
    m_bytes.resize(static_cast<size_t>(length) / 4 * 3 + 4);
    auto* bytes = reinterpret_cast<unsigned char*>(m_bytes.data());
    const int decoded = EVP_DecodeBlock(bytes, stored, length);
    if (decoded < 0) {
        return;
    }
    // EVP_DecodeBlock counts '=' padding as zero bytes, so up to two trailing '=' are taken off.
    // 24 characters ending in "==" decode to 18 bytes, leaving 16, one AES block.
    int padding = 0;
    while (padding < 2 && stored[length - 1 - padding] == '=') {
        ++padding;
    }
    // Leaves room for the update output plus one block from the final call, then shrinks to the
    // real length.
    plain.resize(static_cast<size_t>(decoded) + 16);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int final = 0;
    // A null cipher and key keep the context's key, -1 keeps its direction, and the zero IV is
    // reinstalled, clearing the CBC state of the previous value. A failed final call, such as bad
    // padding, clears plain instead of throwing.
    if (EVP_CipherInit_ex(m_decrypt.get(), nullptr, nullptr, nullptr, kZeroIv, -1) != 1 ||
        EVP_CipherUpdate(m_decrypt.get(), out, &written, bytes, decoded - padding) != 1 ||
        EVP_CipherFinal_ex(m_decrypt.get(), out + written, &final) != 1) {
        plain.clear();
        return;
    }
    plain.resize(static_cast<size_t>(written + final));
}

void RawCipher::encrypt(std::string_view plain, std::string& stored)
{
    // Block padding adds 1 to 16 bytes: 5 plain bytes give 16, and 16 give 32.
    m_bytes.resize(plain.size() + 16);
    auto* bytes = reinterpret_cast<unsigned char*>(m_bytes.data());
    int written = 0;
    int final = 0;
    if (EVP_CipherInit_ex(m_encrypt.get(), nullptr, nullptr, nullptr, kZeroIv, -1) != 1 ||
        EVP_CipherUpdate(m_encrypt.get(), bytes, &written,
                         reinterpret_cast<const unsigned char*>(plain.data()),
                         static_cast<int>(plain.size())) != 1 ||
        EVP_CipherFinal_ex(m_encrypt.get(), bytes + written, &final) != 1) {
        throw std::runtime_error("cannot encrypt");
    }
    const int length = written + final;
    // Four characters per 3 bytes, rounded up, plus the NUL that EVP_EncodeBlock writes: 32 bytes
    // need 44 + 1. The resize to textLength then drops the NUL.
    stored.resize(static_cast<size_t>((length + 2) / 3 * 4 + 1));
    const int textLength =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(stored.data()), bytes, length);
    stored.resize(static_cast<size_t>(textLength));
}

namespace {

// Every indexed column of every row of the wallet's indexed tables, read through the table and
// through the index, in one read transaction.
constexpr const char* kIndexedColumnReads[] = {
    "SELECT count(*), sum(rowid), max(Card_Id) FROM CardData NOT INDEXED",
    "SELECT count(*), sum(rowid), max(Card_Id) FROM CardData INDEXED BY CardData_Card",
    "SELECT count(*), sum(rowid), max(Cat_Id) FROM Card NOT INDEXED",
    "SELECT count(*), sum(rowid), max(Cat_Id) FROM Card INDEXED BY Card_Category",
    "SELECT count(*), sum(rowid), max(Template_Id) FROM TemplateData NOT INDEXED",
    "SELECT count(*), sum(rowid), max(Template_Id) FROM TemplateData "
    "INDEXED BY TemplateData_Template",
    "SELECT count(*), sum(rowid), max(Name) FROM MetaData NOT INDEXED",
    "SELECT count(*), sum(rowid), max(Name) FROM MetaData INDEXED BY sqlite_autoindex_MetaData_1",
};

void CompareIndexesWithTables(RawConnection& db)
{
    db.exec("BEGIN");
    // Entries come in pairs, the table scan at the even position and the index scan after it.
    for (std::size_t index = 0; index < std::size(kIndexedColumnReads); index += 2) {
        RawStatement table(db, kIndexedColumnReads[index]);
        RawStatement indexed(db, kIndexedColumnReads[index + 1]);
        // Both scans of a pair must return a row and agree on the row count and the rowid sum.
        if (sqlite3_step(table.get()) != SQLITE_ROW || sqlite3_step(indexed.get()) != SQLITE_ROW ||
            sqlite3_column_int64(table.get(), 0) != sqlite3_column_int64(indexed.get(), 0) ||
            sqlite3_column_int64(table.get(), 1) != sqlite3_column_int64(indexed.get(), 1)) {
            throw std::runtime_error("an index disagrees with its table");
        }
    }
    db.exec("COMMIT");
}

} // namespace

Key OpenAndCheckPassword(const std::filesystem::path& path, const std::string& utf8Password)
{
    RawConnection db(path);
    CompareIndexesWithTables(db);
    RawStatement read(db, "SELECT Value FROM MetaData WHERE Name = 'pwd'");
    // Throws when the 'pwd' row is absent or its Value is empty, which Column also gives for NULL.
    if (sqlite3_step(read.get()) != SQLITE_ROW) {
        throw std::runtime_error("no password row");
    }
    const std::string verifier = Column(read.get(), 0);
    const Key key = KeyOf(utf8Password);
    if (verifier.empty()) {
        throw std::runtime_error("empty password row");
    }
    return key;
}

RawCardReader::RawCardReader(RawConnection& db, const Key& key)
    : m_cipher(key), m_headers(db, "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card"),
      m_cards(db, "SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, TextColor, "
                  "BackColor, IsFavorite FROM Card"),
      m_values(db, "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ?")
{
}

std::vector<RawCard> RawCardReader::headers()
{
    std::vector<RawCard> cards;
    sqlite3_stmt* read = m_headers.get();
    // Only the id and Name columns are read. The reset after the loop lets the next call scan from
    // the start.
    while (sqlite3_step(read) == SQLITE_ROW) {
        RawCard& card = cards.emplace_back();
        card.id = sqlite3_column_int64(read, 0);
        DecryptColumn(m_cipher, read, 2, card.name);
    }
    sqlite3_reset(read);
    return cards;
}

std::vector<RawCard> RawCardReader::fullCards()
{
    std::vector<RawCard> cards;
    sqlite3_stmt* read = m_cards.get();
    sqlite3_stmt* values = m_values.get();
    while (sqlite3_step(read) == SQLITE_ROW) {
        RawCard& card = cards.emplace_back();
        card.id = sqlite3_column_int64(read, 0);
        DecryptColumn(m_cipher, read, 3, card.name);
        DecryptColumn(m_cipher, read, 6, card.notes);
        // Binding replaces the previous card's id, and the reset after each card makes the next
        // step start a fresh scan.
        sqlite3_bind_int64(values, 1, card.id);
        while (sqlite3_step(values) == SQLITE_ROW) {
            DecryptColumn(m_cipher, values, 1, card.values.emplace_back());
        }
        sqlite3_reset(values);
    }
    sqlite3_reset(read);
    return cards;
}

RawCardWriter::RawCardWriter(RawConnection& db)
    : m_db(db), m_updateCard(db, "UPDATE Card SET Name = ?, Notes = ? WHERE id = ?"),
      m_deleteValues(db, "DELETE FROM CardData WHERE Card_Id = ?"),
      m_insertValue(db, "INSERT INTO CardData VALUES (?, ?, ?)")
{
}

void RawCardWriter::writeCardRows(RawCipher& cipher, const RawCard& card)
{
    // Name and notes go into separate member buffers because SQLITE_STATIC bindings point into
    // them until the step runs.
    cipher.encrypt(card.name, m_name);
    cipher.encrypt(card.notes, m_notes);
    sqlite3_stmt* update = m_updateCard.get();
    sqlite3_bind_text(update, 1, m_name.data(), static_cast<int>(m_name.size()), SQLITE_STATIC);
    sqlite3_bind_text(update, 2, m_notes.data(), static_cast<int>(m_notes.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update, 3, card.id);
    Step(m_db, update);
    // All of a card's values are deleted, then inserted in vector order numbered from 1, so three
    // values get field ids 1, 2 and 3.
    sqlite3_bind_int64(m_deleteValues.get(), 1, card.id);
    Step(m_db, m_deleteValues.get());
    sqlite3_stmt* insert = m_insertValue.get();
    int fieldId = 1;
    for (const std::string& value : card.values) {
        // m_value is overwritten only after the previous insert has stepped, so the static binding
        // never sees a half-written buffer.
        cipher.encrypt(value, m_value);
        sqlite3_bind_int64(insert, 1, card.id);
        sqlite3_bind_int(insert, 2, fieldId++);
        sqlite3_bind_text(insert, 3, m_value.data(), static_cast<int>(m_value.size()),
                          SQLITE_STATIC);
        Step(m_db, insert);
    }
}

void RawCardWriter::writeCard(RawCipher& cipher, const RawCard& card)
{
    // One transaction per card, so its update, delete and inserts commit together.
    m_db.exec("BEGIN");
    writeCardRows(cipher, card);
    m_db.exec("COMMIT");
}

RawInPlaceReencryptor::RawInPlaceReencryptor(RawConnection& db)
    : m_db(db), m_readCategories(db, "SELECT id, Name FROM Category"),
      m_writeCategory(db, "UPDATE Category SET Name = ? WHERE id = ?"),
      m_readCards(db, "SELECT id, Name, Notes FROM Card"),
      m_writeCard(db, "UPDATE Card SET Name = ?, Notes = ? WHERE id = ?"),
      m_readValues(db, "SELECT rowid, Value FROM CardData"),
      m_writeValue(db, "UPDATE CardData SET Value = ? WHERE rowid = ?")
{
}

void RawInPlaceReencryptor::reencryptTable(RawStatement& read, RawStatement& write,
                                           int encryptedColumns, RawCipher& oldCipher,
                                           RawCipher& newCipher)
{
    // All rows are read, re-encrypted and the read statement reset before any update runs, so no
    // update touches a table the read is still stepping. m_stored holds encryptedColumns strings
    // per row in read order: three cards with name and notes give six strings.
    std::vector<long long> keys;
    m_stored.clear();
    sqlite3_stmt* rows = read.get();
    while (sqlite3_step(rows) == SQLITE_ROW) {
        keys.push_back(sqlite3_column_int64(rows, 0));
        for (int column = 1; column <= encryptedColumns; ++column) {
            DecryptColumn(oldCipher, rows, column, m_plain);
            newCipher.encrypt(m_plain, m_stored.emplace_back());
        }
    }
    sqlite3_reset(rows);
    sqlite3_stmt* update = write.get();
    // Walks m_stored in the order it was filled, advancing encryptedColumns strings per key.
    auto stored = m_stored.begin();
    for (const long long key : keys) {
        for (int column = 1; column <= encryptedColumns; ++column, ++stored) {
            sqlite3_bind_text(update, column, stored->data(), static_cast<int>(stored->size()),
                              SQLITE_STATIC);
        }
        // The key is bound after the encrypted columns: for cards, ?1 is Name, ?2 is Notes and ?3
        // is id.
        sqlite3_bind_int64(update, encryptedColumns + 1, key);
        Step(m_db, update);
    }
}

void RawInPlaceReencryptor::reencryptAll(RawCipher& oldCipher, RawCipher& newCipher)
{
    // Categories, then cards, then values, all in one transaction.
    m_db.exec("BEGIN");
    reencryptTable(m_readCategories, m_writeCategory, 1, oldCipher, newCipher);
    reencryptTable(m_readCards, m_writeCard, 2, oldCipher, newCipher);
    reencryptTable(m_readValues, m_writeValue, 1, oldCipher, newCipher);
    m_db.exec("COMMIT");
}

void FoldCase(std::u16string& text)
{
    // Made once for the program. It falls back to a copy of the global locale when C.UTF-8 cannot
    // be made.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made ? made : duplocale(LC_GLOBAL_LOCALE);
    }();
    for (char16_t& unit : text) {
        // Surrogate halves are left alone, so characters beyond the Basic Multilingual Plane keep
        // their case. 'a' (0x61) becomes 'A' (0x41), while a result above 0xFFFF is dropped and
        // the unit kept.
        if (unit < 0xD800 || unit > 0xDFFF) {
            const wint_t folded = towupper_l(unit, locale);
            if (folded < 0x10000) {
                unit = static_cast<char16_t>(folded);
            }
        }
    }
}

} // namespace bench
