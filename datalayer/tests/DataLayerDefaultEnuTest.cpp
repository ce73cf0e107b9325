/*
 * Checks the default wallet shipped with the program. Each test works on its own copy in a
 * temporary folder, made in SetUp, so nothing a test does reaches the shipped file. The schema and
 * contents are read with plain SQL through RawWallet. The template identifiers and the connection
 * status go through CDataLayer, the path the program itself uses.
 */
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace brennic::testing {
namespace {

class DefaultEnuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder, so copy_file, which by default refuses an existing
        // target, never meets an earlier copy.
        m_copy = m_folder.path() / "copy.vk2";
        std::filesystem::copy_file(DefaultEnuPath(), m_copy);
    }

    TempFolder m_folder;
    std::filesystem::path m_copy;
};

TEST_F(DefaultEnuTest, HoldsTheSixTablesWithTheirColumnsInOrder)
{
    RawWallet wallet(m_copy);
    // Renders each column of the table as its name and type, then pk, notnull and default only
    // where set, joined by ', ' in stored column order. So IsFavorite reads 'IsFavorite INTEGER
    // notnull default 0'. A column with no declared type leaves the type empty, hence MetaData's
    // 'Value ' with its trailing space.
    const auto columns = [&](const char* table) {
        return wallet.text(std::string("SELECT group_concat(name || ' ' || type || "
                                       "CASE WHEN pk THEN ' pk' ELSE '' END || "
                                       "CASE WHEN \"notnull\" THEN ' notnull' ELSE '' END || "
                                       "coalesce(' default ' || dflt_value, ''), ', ') "
                                       "FROM pragma_table_info('") +
                           table + "')");
    };
    EXPECT_EQ(columns("Card"), "id INTEGER pk, Cat_Id INTEGER, Template TEXT, Name TEXT, "
                               "Icon INTEGER, IconPath TEXT, Notes TEXT, TextColor TEXT, "
                               "BackColor TEXT, IsFavorite INTEGER notnull default 0");
    EXPECT_EQ(columns("CardData"), "Card_Id INTEGER, Field_Id INTEGER, Value TEXT");
    EXPECT_EQ(
        columns("Category"),
        "id INTEGER pk, Cat_Id INTEGER, Template TEXT, Name TEXT, Icon INTEGER, IconPath TEXT");
    EXPECT_EQ(columns("Template"), "Id TEXT, Name TEXT, Icon INTEGER, IconPath TEXT");
    EXPECT_EQ(columns("TemplateData"),
              "id INTEGER, Template_Id TEXT, FieldOrder INTEGER, Name TEXT, Type INTEGER");
    EXPECT_EQ(columns("MetaData"), "Name TEXT pk, Value ");
    // Exactly six tables, so the six checks above cover every table the file holds.
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 6);
}

TEST_F(DefaultEnuTest, HoldsOnlyTemplates)
{
    RawWallet wallet(m_copy);
    // A fresh wallet starts with no cards, categories or metadata rows; only templates and their
    // fields are shipped.
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Card"), 0);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM CardData"), 0);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Category"), 0);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM MetaData"), 0);
    EXPECT_GE(wallet.integer("SELECT count(*) FROM Template"), 8);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Template WHERE Icon NOT BETWEEN 101 AND 293"),
              0);
    // Comparing the distinct count with the full count shows no template identifier appears twice.
    EXPECT_EQ(wallet.integer("SELECT count(DISTINCT Id) FROM Template"),
              wallet.integer("SELECT count(*) FROM Template"));
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM TemplateData WHERE Type NOT BETWEEN 0 AND 7"),
              0);
    // Every field row names an existing template, and the next check asks the reverse: every
    // template has at least one field.
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM TemplateData "
                             "WHERE Template_Id NOT IN (SELECT Id FROM Template)"),
              0);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Template "
                             "WHERE Id NOT IN (SELECT Template_Id FROM TemplateData)"),
              0);
    // Field orders run from 1 to the number of fields, identifiers are unique, per template.
    EXPECT_EQ(
        wallet.integer("SELECT count(*) FROM (SELECT Template_Id FROM TemplateData "
                       "GROUP BY Template_Id HAVING min(FieldOrder) <> 1 OR "
                       "max(FieldOrder) <> count(*) OR count(DISTINCT FieldOrder) <> count(*) "
                       "OR count(DISTINCT id) <> count(*))"),
        0);
}

TEST_F(DefaultEnuTest, NoBuiltInFieldRepeatsTheCardsOwnName)
{
    // Every card shows its own name first, labelled "Name:"; a field of that name would show
    // the label twice (the template editor refuses the name for the user's own fields).
    RawWallet wallet(m_copy);
    // coalesce turns the NULL that group_concat gives over no rows into ''. Any offending field
    // shows up in the failure message as 'template: field'. lower(trim()) also catches spellings
    // such as ' Name ' or 'NAME'.
    EXPECT_EQ(wallet.text("SELECT coalesce(group_concat(t.Name || ': ' || d.Name, '; '), '') "
                          "FROM TemplateData d JOIN Template t ON t.Id = d.Template_Id "
                          "WHERE lower(trim(d.Name)) = 'name'"),
              "");
}

TEST_F(DefaultEnuTest, TemplateIdentifiersAreUpperCaseGuidsInBraces)
{
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(m_copy).c_str()), CDataLayer::ConnectNoPassword);
    CTemplateList templates;
    ASSERT_EQ(layer.Load(&templates), 1);
    // Uppercase hex in groups of 8-4-4-4-12 inside required braces. regex_match must cover the
    // whole string, so no text may sit around the identifier.
    const std::regex guid(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})");
    for (int i = 0; i < templates.GetCount(); ++i) {
        const std::u16string id = templates.GetTemplate(i)->GetTemplateId();
        // Each UTF-16 unit is narrowed to a char so that std::regex can match it.
        EXPECT_TRUE(std::regex_match(std::string(id.begin(), id.end()), guid));
    }
}

TEST_F(DefaultEnuTest, CopyIsWritableAndConnectsWithoutPassword)
{
    struct stat status
    {
    };
    // The shipped file itself must carry the owner's write bit (0200), not only the copy.
    ASSERT_EQ(::stat(DefaultEnuPath().c_str(), &status), 0);
    EXPECT_NE(status.st_mode & 0200, 0u);
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_copy).c_str()), CDataLayer::ConnectNoPassword);
    // With no password set, the test expects Authenticate to answer 0 whatever password is given.
    EXPECT_EQ(layer.Authenticate(u"anything"), 0);
}

} // namespace
} // namespace brennic::testing
