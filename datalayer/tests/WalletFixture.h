#pragma once

// Test wallets: fresh copies of Default.ENU in a temporary folder, and a second,
// independent engine connection to look at or damage what the data layer wrote.

#include "brennic/DataLayer.h"
#include "testsupport/EngineConnectionWatch.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

struct sqlite3;

namespace brennic::testing {

// The id of the template wallet's bank account template.
constexpr const char16_t* kBankTemplate = u"{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}";

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::filesystem::path DefaultEnuPath();
std::u16string ToUtf16(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A direct engine connection to a wallet file, beside the data layer's own.
class RawWallet
{
public:
    explicit RawWallet(const std::filesystem::path& path);
    ~RawWallet();
    RawWallet(const RawWallet&) = delete;
    RawWallet& operator=(const RawWallet&) = delete;

    // Runs statements; fails the test when they fail.
    void exec(const std::string& sql);
    // The first column of the first row as text ("<null>" for SQL null, "<none>" without row).
    std::string text(const std::string& sql);
    std::int64_t integer(const std::string& sql);

private:
    sqlite3* m_db = nullptr;
};

// Makes an index disagree with its table as in a damaged file: changeSql runs while the index
// is hidden from the engine, which therefore leaves the index as it was. While hidden, the
// table is declared as tableWhileHidden when given (for an index its declaration makes).
void MakeIndexStale(const std::filesystem::path& path, const std::string& index,
                    const std::string& changeSql, const std::string& tableWhileHidden = {});

// The file offset and size of the index's first page.
struct PageSpan
{
    std::size_t offset = 0;
    std::size_t size = 0;
};
PageSpan IndexRootPage(const std::filesystem::path& path, const std::string& index);

// A copy of Default.ENU, connected and given its first password.
class WalletTest : public ::testing::Test
{
protected:
    static constexpr const char16_t* kPassword = u"correct horse";

    void SetUp() override;

    // A new copy of Default.ENU in the test's folder.
    std::filesystem::path copyDefaultEnu(const std::string& name) const;
    RawWallet raw() const { return RawWallet(m_walletPath); }

    // Runs statements on the data layer's own engine connection. A temporary trigger made there
    // makes a write fail part of the way through, past the checks of the wallet's tables,
    // which look at the file's tables again only when the file's schema changed.
    void execOnLayerConnection(const std::string& sql);

    // Saves a top-level category and returns its id.
    long addCategory(const char16_t* name, int parentId = 0);
    // Saves a card in the category with the given values (field id 1, 2, ...).
    long addCard(const char16_t* name, long categoryId,
                 std::initializer_list<const char16_t*> values = {},
                 const char16_t* templateId = nullptr);

    TempFolder m_folder;
    std::filesystem::path m_walletPath;
    CDataLayer m_layer;
    // m_layer's engine connection of SetUp.
    sqlite3* m_layerConnection = nullptr;
};

} // namespace brennic::testing
