/*
 * Tests IconManifest::fromText with one good pair of lists and a table of faulty pairs, each
 * checked against part of its PackError message, plus fromFiles on paths that cannot be read.
 */
#include "IconManifest.h"

#include "PackError.h"

#include <gmock/gmock.h>
#include <ostream>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(IconManifest, JoinsSourcesAndFormatsByNumberInOrder)
{
    // Comment lines, a blank line and a run of spaces are ignored, and sources listed as 102, 1,
    // 101 come back as 1, 101, 102, all sharing the one format line "1,101-102".
    const IconManifest manifest = IconManifest::fromText(
        QStringLiteral("# wallet\n102 apps/b\n\n1 places/folder\n101 apps/a\n"),
        QStringLiteral("# sizes\n1,101-102   16x16x8 32x29x32\n"));

    ASSERT_EQ(manifest.groups().size(), 3u);
    EXPECT_EQ(manifest.groups()[0].number, 1);
    EXPECT_EQ(manifest.groups()[0].source, QStringLiteral("places/folder"));
    EXPECT_EQ(manifest.groups()[1].number, 101);
    EXPECT_EQ(manifest.groups()[2].number, 102);
    EXPECT_EQ(manifest.groups()[2].source, QStringLiteral("apps/b"));
    EXPECT_THAT(manifest.groups()[1].images,
                ElementsAre(ImageFormat{16, 16, 8}, ImageFormat{32, 29, 32}));
}

// what names the case in test output through PrintTo; message must appear inside the error text.
struct FaultyManifest
{
    const char* what;
    const char* sources;
    const char* formats;
    const char* message;

    friend void PrintTo(const FaultyManifest& fault, std::ostream* out) { *out << fault.what; }
};

class IconManifestFaults : public testing::TestWithParam<FaultyManifest>
{
};

TEST_P(IconManifestFaults, AreRefusedWithTheirReason)
{
    const FaultyManifest& fault = GetParam();
    try {
        IconManifest::fromText(QString::fromUtf8(fault.sources), QString::fromUtf8(fault.formats));
        // Reached only when no exception was thrown.
        FAIL() << "accepted: " << fault.what;
    } catch (const PackError& error) {
        EXPECT_THAT(error.what(), HasSubstr(fault.message)) << fault.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IconManifestFaults,
    testing::Values(
        FaultyManifest{"number twice", "1 apps/a\n1 apps/b\n", "1 16x16x8\n",
                       "sources list, line 2: icon 1 again"},
        FaultyManifest{"group in two format lines", "1 apps/a\n2 apps/b\n",
                       "1-2 16x16x8\n2 32x32x8\n", "formats list, line 2: icon 2 again"},
        FaultyManifest{"picture without images", "1 apps/a\n2 apps/b\n", "1 16x16x8\n",
                       "icon 2 has a picture but no images"},
        FaultyManifest{"images without picture", "1 apps/a\n", "1-3 16x16x8\n",
                       "icon 2 has images but no picture"},
        FaultyManifest{"source leaving the art folder", "1 ../secret\n", "1 16x16x8\n",
                       "is not a context/name picture"},
        FaultyManifest{"source without context", "1 folder\n", "1 16x16x8\n",
                       "is not a context/name picture"},
        FaultyManifest{"missing source", "1\n", "1 16x16x8\n", "expected a number and a picture"},
        FaultyManifest{"number zero", "0 apps/a\n", "0 16x16x8\n", "\"0\" is not an icon number"},
        FaultyManifest{"backwards range", "1 apps/a\n", "3-1 16x16x8\n",
                       "range 3-1 runs backwards"},
        FaultyManifest{"malformed image", "1 apps/a\n", "1 16x16\n", "\"16x16\" is not WxHxBPP"},
        FaultyManifest{"unsupported depth", "1 apps/a\n", "1 16x16x4\n",
                       "no such icon image: 16x16x4"},
        FaultyManifest{"oversized image", "1 apps/a\n", "1 512x512x32\n",
                       "no such icon image: 512x512x32"},
        FaultyManifest{"image twice in a group", "1 apps/a\n", "1 16x16x8 16x16x8\n",
                       "image 16x16x8 twice"},
        FaultyManifest{"group without images", "1 apps/a\n", "1\n",
                       "expected group numbers and images"}));

TEST(IconManifest, ReportsAnUnreadableFile)
{
    // The folder does not exist, so reading fails in readText before any parsing.
    EXPECT_THROW(IconManifest::fromFiles(QStringLiteral("/nonexistent/icons.txt"),
                                         QStringLiteral("/nonexistent/formats.txt")),
                 PackError);
}

} // namespace
