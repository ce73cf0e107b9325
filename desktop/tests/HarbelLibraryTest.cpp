/*
 * Tests the harbel wrappers, which call an outside shared library found in the program folder.
 * Three folders are tried: one with no library, one whose library lacks the four exports, and the
 * program folder's own copy. In each, every call does nothing: no category is added, the template
 * stays empty and the upgrade reports false. With ScopedHarbelDouble in place, the tests check
 * what travels each way: a template imported into CTemplate, a template exported with its fields,
 * the wallet handed to import/export and the path handed to the upgrade. A last test checks that a
 * call leaves the library loaded.
 */
#include "HarbelLibrary.h"

#include "brennic/ObjectLists.h"
#include "harbel/testing/ScopedHarbelDouble.h"
#include "platform/ProgramFolder.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TestWalletFile.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using harbel::testing::DoubleField;
using harbel::testing::DoubleTemplate;
using harbel::testing::ScopedHarbelDouble;

namespace {

QString FromText(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Load with 0 is expected to return 1. The count is compared before and after a call to detect any
// write to the wallet.
int CountCategories(CDataLayer& wallet)
{
    CCategoryList categories;
    EXPECT_EQ(wallet.Load(&categories, 0), 1);
    return categories.GetCount();
}

// Every use of a library that is not there, or that lacks Harbel's exports, does nothing
// and reports nothing done.
TEST(HarbelLibraryTest, WithoutTheLibraryOrItsExportsNothingIsDone)
{
    // A fresh empty folder, so no library file can be found there.
    QTemporaryDir emptyFolder;
    const struct
    {
        const char* what;
        QString folder;
    } cases[] = {
        {"no library", emptyFolder.path()},
        {"a library without the exports", QStringLiteral(HARBEL_WITHOUT_EXPORTS_FOLDER)},
        {"the program's own stand-in", QStringLiteral(VESSIK_PROGRAM_FOLDER)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ProgramFolder folder(c.folder);
        // Scoped to this loop iteration, so each case looks only in its own folder.
        platform::ScopedService<platform::ProgramFolder> useFolder(folder);
        TestWalletFile wallet;
        const int categories = CountCategories(wallet.layer);
        CTemplate templ;

        EXPECT_EQ(harbel::DoImportExport(wallet.layer), 0);
        EXPECT_EQ(harbel::ImportTemplate(templ), 0);
        harbel::ExportTemplate(templ);
        EXPECT_FALSE(harbel::Sqlite3Upgrade(wallet.Path()));

        EXPECT_EQ(CountCategories(wallet.layer), categories);
        EXPECT_EQ(templ.GetTemplateId(), nullptr);
        EXPECT_EQ(templ.GetName(), nullptr);
        // The template must come back with no id, no name and no fields.
        EXPECT_EQ(templ.GetFields()->GetCount(), 0);
    }
}

TEST(HarbelLibraryTest, TheProgramsStandInIsInTheProgramFolder)
{
    platform::ProgramFolder folder(QStringLiteral(VESSIK_PROGRAM_FOLDER));
    platform::ScopedService<platform::ProgramFolder> useFolder(folder);
    const platform::OutsideLibrary library(u"libHarbel.so");
    // The program folder's library loads and resolves all four names, yet the first test shows
    // that calls through it change nothing.
    ASSERT_TRUE(library.isLoaded());
    for (const char* name :
         {"DoImportExport", "ImportTemplate", "ExportTemplate", "Sqlite3Upgrade"}) {
        EXPECT_NE(library.symbol(name), nullptr) << name;
    }
}

class HarbelDoubleTest : public ::testing::Test
{
protected:
    // Declared before the wallet, so it is built first and destroyed last.
    ScopedHarbelDouble m_double;
    TestWalletFile m_wallet;
};

TEST_F(HarbelDoubleTest, ImportTemplateFillsTheTemplateItIsGiven)
{
    // Without this flag the import returns 0 and leaves the template empty, as the next test
    // shows.
    m_double.State().importScripted = true;
    m_double.State().imported =
        DoubleTemplate{u"{0A1B2C3D-0000-4000-8000-00000000C0DE}",
                       u"Bücherei",
                       118,
                       {DoubleField{1, u"Karte", 0}, DoubleField{4, u"PIN", 3}}};
    CTemplate templ;

    ASSERT_EQ(harbel::ImportTemplate(templ), 1);

    EXPECT_EQ(FromText(templ.GetTemplateId()), "{0A1B2C3D-0000-4000-8000-00000000C0DE}");
    EXPECT_EQ(FromText(templ.GetName()), QStringLiteral("Bücherei"));
    EXPECT_EQ(templ.GetIconId(), 118);
    ASSERT_EQ(templ.GetFields()->GetCount(), 2);
    const CField* pin = templ.GetFields()->GetFieldById(4, 0);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(FromText(pin->GetName()), "PIN");
    // The field with id 4 must come back with order 2 and as a password field.
    EXPECT_EQ(pin->GetOrder(), 2);
    EXPECT_EQ(pin->GetFieldType(), CField::FieldTypePassword);
}

TEST_F(HarbelDoubleTest, ImportTemplateThatImportsNothingLeavesTheTemplateEmpty)
{
    CTemplate templ;
    EXPECT_EQ(harbel::ImportTemplate(templ), 0);
    EXPECT_EQ(m_double.State().importCalls, 1);
    EXPECT_EQ(templ.GetTemplateId(), nullptr);
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);
}

TEST_F(HarbelDoubleTest, DoImportExportWorksOnTheWalletItIsGiven)
{
    const int categories = CountCategories(m_wallet.layer);
    EXPECT_EQ(harbel::DoImportExport(m_wallet.layer), 1);
    EXPECT_EQ(m_double.State().importExportCalls, 1);
    // One more category than before shows that the call worked on this wallet's layer.
    EXPECT_EQ(CountCategories(m_wallet.layer), categories + 1);
}

TEST_F(HarbelDoubleTest, ExportTemplateHandsOverTheTemplate)
{
    CTemplate templ;
    templ.SetTemplateId(u"{11111111-2222-3333-4444-555555555555}");
    templ.SetName(u"Bank Account");
    templ.SetIconId(110);
    templ.GetFields()->AddField(new CField(3, 1, u"Account Number", CField::FieldTypeDefault));

    harbel::ExportTemplate(templ);

    ASSERT_EQ(m_double.State().exported.size(), 1u);
    const DoubleTemplate& exported = m_double.State().exported.front();
    EXPECT_EQ(FromText(exported.templateId), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(FromText(exported.name), "Bank Account");
    EXPECT_EQ(exported.iconId, 110);
    ASSERT_EQ(exported.fields.size(), 1u);
    EXPECT_EQ(exported.fields.front().id, 3);
    EXPECT_EQ(FromText(exported.fields.front().name), "Account Number");
}

TEST_F(HarbelDoubleTest, Sqlite3UpgradePassesTheWholePathAndReportsTheResult)
{
    // Non-ASCII letters and spaces check that the whole path survives the conversion.
    const QString path = QStringLiteral("/tmp/Brieftasche für Ärzte/alte Datei.vk2");
    // 7 shows that any non-zero result counts as success, while 0 maps to false.
    for (const std::int32_t result : {1, 0, 7}) {
        SCOPED_TRACE(result);
        m_double.State().upgradeResult = result;
        EXPECT_EQ(harbel::Sqlite3Upgrade(path), result != 0);
        ASSERT_FALSE(m_double.State().upgradedPaths.empty());
        EXPECT_EQ(FromText(m_double.State().upgradedPaths.back()), path);
    }
}

// The library stays mapped after each use: Qt may still hold what it was handed.
TEST(HarbelLibraryLifetimeTest, EachUseLeavesTheLibraryMapped)
{
    platform::ProgramFolder folder(QStringLiteral(HARBEL_DOUBLE_FOLDER));
    platform::ScopedService<platform::ProgramFolder> useFolder(folder);
    const QByteArray path = QByteArrayLiteral(HARBEL_DOUBLE_FOLDER "/libHarbel.so");
    CTemplate templ;
    harbel::ImportTemplate(templ);
    // RTLD_NOLOAD returns a handle only if the library is already loaded and never loads it, so a
    // non-null result means the call left it mapped.
    void* stillLoaded = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillLoaded, nullptr);
    if (stillLoaded != nullptr) {
        // That dlopen raised the library's reference count, so it is closed once to balance it.
        dlclose(stillLoaded);
    }
}

} // namespace
