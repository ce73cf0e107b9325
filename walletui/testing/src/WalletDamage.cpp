/*
 * Damages a wallet file the way another program would, through separate sqlite3 connections. The
 * engine's functions are found at run time in the library already loaded. DamageWallet picks one
 * SQL change per kind, and the kinds that concern values touch only cards of kDamageableTemplate.
 */
#include "walletui/testing/WalletDamage.h"

#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "walletui/WalletText.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

void ExecuteSqlElsewhere(const QString& walletPath, const QString& sql)
{
    using Open = int (*)(const char*, void**);
    using Exec = int (*)(void*, const char*, void*, void*, char**);
    using Close = int (*)(void*);
    // Looked up in the process by name rather than linked, so these calls use the engine instance
    // the data layer loaded.
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "sqlite3_open"));
    const auto exec = reinterpret_cast<Exec>(dlsym(RTLD_DEFAULT, "sqlite3_exec"));
    const auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "sqlite3_close"));
    ASSERT_TRUE(open != nullptr && exec != nullptr && close != nullptr);
    void* database = nullptr;
    ASSERT_EQ(open(walletPath.toUtf8().constData(), &database), 0);
    EXPECT_EQ(exec(database, sql.toUtf8().constData(), nullptr, nullptr, nullptr), 0)
        << sql.toStdString();
    close(database);
}

int AddCardWithValues(CDataLayer& layer, const QString& name, int categoryId)
{
    CCard card;
    card.SetName(ToText(name));
    card.SetCategoryId(categoryId);
    card.SetTemplateId(kDamageableTemplate);
    // Fields 1 to 3 each get the text value; ValueHeldTwice and FieldIdBeyond32Bits later alter
    // the rows of fields 2 and 3.
    for (const int field : {1, 2, 3}) {
        card.GetFields()->GetFieldById(field, 1)->SetValue(u"value");
    }
    EXPECT_EQ(layer.Save(&card), 1);
    return static_cast<int>(card.GetId());
}

void MakeCardCategoryIndexStale(const QString& path)
{
    // Hides the index from the schema: its definition row is copied into table Hidden, then
    // deleted from sqlite_schema while writable_schema is on.
    ExecuteSqlElsewhere(path,
                        QStringLiteral("CREATE TABLE Hidden AS SELECT * FROM sqlite_schema "
                                       "WHERE name = 'Card_Category';"
                                       "PRAGMA writable_schema = ON;"
                                       "DELETE FROM sqlite_schema WHERE name = 'Card_Category';"
                                       "PRAGMA writable_schema = OFF;"));
    // Each call opens a fresh connection, so this update reads the schema without Card_Category
    // and leaves the index's entries alone; a card in category 3 moves to 1003 while the index
    // still files it under 3.
    ExecuteSqlElsewhere(path, QStringLiteral("UPDATE Card SET Cat_Id = Cat_Id + 1000;"));
    // Putting the saved definition row back restores the index with its old entries, now at odds
    // with the table.
    ExecuteSqlElsewhere(path, QStringLiteral("PRAGMA writable_schema = ON;"
                                             "INSERT INTO sqlite_schema SELECT * FROM Hidden;"
                                             "PRAGMA writable_schema = OFF;"));
    ExecuteSqlElsewhere(path, QStringLiteral("DROP TABLE Hidden;"));
}

void RemoveTemplateFields(const QString& path, const QString& templateId)
{
    // Only the template's TemplateData rows go; the CardData rows of its cards stay, as
    // TemplateFieldsRemoved needs.
    ExecuteSqlElsewhere(
        path, QStringLiteral("DELETE FROM TemplateData WHERE Template_Id = '%1'").arg(templateId));
}

namespace {

// The cards made by AddCardWithValues.
QString DamageableCards()
{
    // A subquery text, pasted into the IN clauses below so that the damage reaches only cards
    // saved with kDamageableTemplate.
    return QStringLiteral("SELECT id FROM Card WHERE Template = '%1'")
        .arg(QString::fromUtf16(kDamageableTemplate));
}

} // namespace

void DamageWallet(const QString& walletPath, WalletDamage damage)
{
    switch (damage) {
    case WalletDamage::CardIndexStale:
        MakeCardCategoryIndexStale(walletPath);
        return;
    case WalletDamage::TemplateFieldsRemoved:
        RemoveTemplateFields(walletPath);
        return;
    case WalletDamage::ValueHeldTwice:
        // Copies each field-2 row of those cards, so every such card holds that field's value in
        // two rows.
        ExecuteSqlElsewhere(walletPath,
                            QStringLiteral("INSERT INTO CardData SELECT * FROM CardData "
                                           "WHERE Field_Id = 2 AND Card_Id IN (%1)")
                                .arg(DamageableCards()));
        return;
    case WalletDamage::FieldIdBeyond32Bits:
        // Moves each field-3 row of those cards to the field id 4294967299, larger than any 32-bit
        // unsigned value.
        ExecuteSqlElsewhere(walletPath, QStringLiteral("UPDATE CardData SET Field_Id = 4294967299 "
                                                       "WHERE Field_Id = 3 AND Card_Id IN (%1)")
                                            .arg(DamageableCards()));
        return;
    }
}

const char* DamageName(WalletDamage damage)
{
    switch (damage) {
    case WalletDamage::CardIndexStale:
        return "CardIndexStale";
    case WalletDamage::TemplateFieldsRemoved:
        return "TemplateFieldsRemoved";
    case WalletDamage::ValueHeldTwice:
        return "ValueHeldTwice";
    case WalletDamage::FieldIdBeyond32Bits:
        return "FieldIdBeyond32Bits";
    }
    return "";
}
