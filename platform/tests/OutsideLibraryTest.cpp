/*
 * Tests for OutsideLibrary, which loads a shared library by bare file name from the folder that
 * ProgramFolder::current() reports, and for ProgramFolder itself. For each test, the fixture
 * installs the folder holding the built fixture library as the current ProgramFolder through
 * ScopedService, so OutsideLibrary resolves names against it. The tests cover symbol lookup,
 * refusal of names that are not plain file names, failure on missing or non-ELF files, and moves.
 * They also check that the library stays mapped after its OutsideLibrary is destroyed.
 * fixtureIsLoaded probes the mapping with RTLD_NOLOAD, so the probe itself never loads the
 * library.
 */
#include "platform/OutsideLibrary.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gmock/gmock.h>

using namespace platform;

namespace {

// The folder and the file name of the fixture library; they are joined with '/' wherever a full
// path is needed.
const QString FixtureFolder = QStringLiteral(OUTSIDE_FIXTURE_FOLDER);
const QString FixtureFile = QStringLiteral(OUTSIDE_FIXTURE_FILE);

using DoubleFunction = int(int);

class OutsideLibraryTest : public ::testing::Test
{
protected:
    // Whether the fixture is in memory right now, without loading it.
    static bool fixtureIsLoaded()
    {
        const QByteArray path = QFile::encodeName(FixtureFolder + u'/' + FixtureFile);
        // RTLD_NOLOAD returns a handle only if the library is already resident, but that handle
        // still counts as a reference, so it is closed at once to leave the count as it was.
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

    // fixtureFolder is declared before useFixtureFolder, so it is built first and outlives the
    // scope that installs it.
    ProgramFolder fixtureFolder{FixtureFolder};
    ScopedService<ProgramFolder> useFixtureFolder{fixtureFolder};
};

TEST_F(OutsideLibraryTest, LoadsByFileNameFromTheProgramFolderAndStaysMappedWhenGone)
{
    {
        OutsideLibrary library(FixtureFile);
        ASSERT_TRUE(library.isLoaded());
        auto* twice = library.function<DoubleFunction>("VessikFixtureDouble");
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(twice(21), 42);
        // A name the library does not export gives null rather than an error.
        EXPECT_EQ(library.symbol("ImportTemplate"), nullptr) << "a missing export is null";
        EXPECT_TRUE(fixtureIsLoaded());
    }
    // Destroying the OutsideLibrary does not unload the file.
    EXPECT_TRUE(fixtureIsLoaded()) << "what Qt was handed may still point into it";
}

TEST_F(OutsideLibraryTest, MissingOrBrokenLibrariesLoadNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file has a library's name but no valid contents, so loading it fails; libPalvane.so is
    // never created, so it is missing outright.
    QFile notALibrary(folder.filePath("libHarbel.so"));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not an ELF file");
    notALibrary.close();
    ProgramFolder brokenFolder(folder.path());
    ScopedService<ProgramFolder> useBrokenFolder(brokenFolder);

    for (const char16_t* name : {u"libHarbel.so", u"libPalvane.so"}) {
        OutsideLibrary library(name);
        EXPECT_FALSE(library.isLoaded());
        EXPECT_EQ(library.symbol("DoImportExport"), nullptr);
    }
}

TEST_F(OutsideLibraryTest, NamesThatReachOutsideTheProgramFolderAreRefused)
{
    const QString absolute = FixtureFolder + u'/' + FixtureFile;
    const QString viaParent =
        QStringLiteral("../") + QDir(FixtureFolder).dirName() + u'/' + FixtureFile;
    // The absolute and parent-relative names point at the real fixture, yet both must be refused
    // like the subfolder, backslash, dot and empty names.
    for (const QString& name : {absolute, viaParent, QStringLiteral("sub/") + FixtureFile,
                                QStringLiteral("..\\") + FixtureFile, QStringLiteral(".."),
                                QStringLiteral("."), QString()}) {
        EXPECT_FALSE(OutsideLibrary::isPlainFileName(name)) << name.toStdString();
        EXPECT_FALSE(OutsideLibrary(name).isLoaded()) << name.toStdString();
    }
    EXPECT_TRUE(OutsideLibrary::isPlainFileName(FixtureFile));
}

TEST_F(OutsideLibraryTest, OwnershipMoves)
{
    OutsideLibrary first(FixtureFile);
    OutsideLibrary moved(std::move(first));
    // The moved-from object owns nothing after the move.
    EXPECT_FALSE(first.isLoaded());
    ASSERT_TRUE(moved.isLoaded());
    EXPECT_NE(moved.symbol("VessikFixtureDouble"), nullptr);

    // Assigning an empty OutsideLibrary releases what moved held, and symbol lookups then give
    // null.
    moved = OutsideLibrary();
    EXPECT_FALSE(moved.isLoaded());
    EXPECT_EQ(moved.symbol("VessikFixtureDouble"), nullptr);
}

// Without a ScopedService, current() falls back to the executable's folder; leaving the scope puts
// that fallback back.
TEST(ProgramFolderTest, IsTheExecutablesFolderUnlessAnotherIsInstalled)
{
    EXPECT_EQ(ProgramFolder::current(), QCoreApplication::applicationDirPath());
    ProgramFolder other(QStringLiteral("/opt/vessik"));
    {
        ScopedService<ProgramFolder> useOther(other);
        EXPECT_EQ(ProgramFolder::current(), "/opt/vessik");
    }
    EXPECT_EQ(ProgramFolder::current(), QCoreApplication::applicationDirPath());
}

} // namespace
