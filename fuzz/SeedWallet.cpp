// Makes the seed of the wallet fuzzer: a copy of Default.ENU with the fuzz password, a
// template, two categories and two cards, stored with small pages so that the fuzzer's
// changes reach every table.

#include "FuzzEntries.h"
#include "brennic/DataLayer.h"

#include <filesystem>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace {

// Saves in dependency order: the template and the parent category first, so their ids exist when
// the child category and the cards refer to them. A Save result other than 1 counts as failure.
bool Stock(CDataLayer& layer)
{
    CTemplate templ;
    templ.SetName(u"Seed login");
    templ.GetFields()->AddField(new CField(1, 1, u"User", CField::FieldTypeDefault));
    templ.GetFields()->AddField(new CField(2, 2, u"Password", CField::FieldTypePassword));
    if (layer.Save(&templ) != 1) {
        return false;
    }
    CCategory parent;
    parent.SetName(u"Seed category");
    if (layer.Save(&parent) != 1) {
        return false;
    }
    CCategory child;
    child.SetName(u"Seed child");
    child.SetCategoryId(int(parent.GetId()));
    if (layer.Save(&child) != 1) {
        return false;
    }
    for (const CCategory* category : {&parent, &child}) {
        CCard card;
        card.SetName(u"Seed card");
        card.SetNotes(u"Seed notes");
        card.SetCategoryId(int(category->GetId()));
        card.SetTemplateId(templ.GetTemplateId());
        // Only the child's card is a favourite, so LoadFavoriteCards finds exactly one card.
        card.SetFavorite(category == &child);
        // Field ids 1 and 2 match the two fields the template defined.
        card.GetFields()->GetFieldById(1, 1)->SetValue(u"user");
        card.GetFields()->GetFieldById(2, 1)->SetValue(u"secret");
        if (layer.Save(&card) != 1) {
            return false;
        }
    }
    return true;
}

} // namespace

// Exit code 64 is the conventional usage-error status.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seed_wallet <wallet file>\n";
        return 64;
    }
    const std::filesystem::path path = argv[1];
    // Overwrites the target, so reruns regenerate the seed.
    std::filesystem::copy_file(std::filesystem::path(VESSIK_PROGRAM_FOLDER) / "Default.ENU", path,
                               std::filesystem::copy_options::overwrite_existing);
    {
        CDataLayer layer;
        const std::string text = path.string();
        // A fresh copy must connect as ConnectNoPassword; the password is then set to
        // kWalletPassword, which WalletImage uses to authenticate.
        if (layer.Connect(std::u16string(text.begin(), text.end()).c_str()) !=
                CDataLayer::ConnectNoPassword ||
            layer.SetPassword(CDataLayer::PasswordAlphanumeric, vessik::fuzz::kWalletPassword) !=
                1 ||
            !Stock(layer)) {
            std::cerr << "the seed wallet could not be stocked\n";
            return 1;
        }
    }
    sqlite3* db = nullptr;
    // SQLite applies a new page_size only when VACUUM rebuilds the file; 512-byte pages spread the
    // tables over many pages.
    const bool compacted =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA page_size = 512; VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closes the handle even when sqlite3_open failed, since SQLite can return a handle on
    // failure.
    sqlite3_close(db);
    return compacted ? 0 : 1;
}
