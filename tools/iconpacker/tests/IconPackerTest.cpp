/*
 * Checks that IconPacker turns an IconManifest into one .ico file per picture group, plus a Qt
 * resource list that names those files under a prefix. SetUp fills a temporary ArtFolder with two
 * PNG sizes of apps/a and one SVG of apps/b. Each test builds a manifest from two texts: group
 * numbers with picture paths, and group numbers (or a range such as 5-6) with WxHxDepth entries.
 * It then points an ArtLibrary at the folder, packs into a temporary directory and reads the
 * results back with Qt's image readers.
 */
#include "IconPacker.h"

#include "ArtFolder.h"
#include "PackError.h"

#include <QImageReader>
#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

class IconPackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // apps/a exists only as 16x16 and 32x32 PNGs, so any other size asked of it must fail, as
        // the last test relies on.
        art.addPng(QStringLiteral("apps/a"), 16, 16, Qt::red);
        art.addPng(QStringLiteral("apps/a"), 32, 32, Qt::red);
        // apps/b has only an SVG, so its non-square 32x29 entry in the first test must come from
        // that vector picture.
        art.addSvg(QStringLiteral("apps/b"), "#00ff00");
    }

    QString outputFile(const QString& name) const { return QDir(output.path()).filePath(name); }

    ArtFolder art;
    QTemporaryDir output;
};

TEST_F(IconPackerTest, WritesOneIconFilePerGroupAndListsThemUnderThePrefix)
{
    const IconManifest manifest =
        IconManifest::fromText(QStringLiteral("1 apps/a\n208 apps/b\n"),
                               QStringLiteral("1 16x16x8 32x32x32\n208 32x29x32\n"));
    const ArtLibrary library(art.path());

    IconPacker(library, output.path()).pack(manifest);

    QImageReader first(outputFile(QStringLiteral("1.ico")));
    // Group 1 lists two sizes, so its file must hold two images, in manifest order.
    ASSERT_EQ(first.imageCount(), 2);
    EXPECT_EQ(first.read().size(), QSize(16, 16));
    ASSERT_TRUE(first.jumpToNextImage());
    EXPECT_EQ(first.read().size(), QSize(32, 32));
    QImageReader second(outputFile(QStringLiteral("208.ico")));
    ASSERT_EQ(second.imageCount(), 1);
    EXPECT_EQ(second.read().size(), QSize(32, 29));

    QFile list(outputFile(QStringLiteral("tolvane.qrc")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const std::string text = list.readAll().toStdString();
    EXPECT_THAT(text, HasSubstr("<qresource prefix=\"/tolvane\">"));
    EXPECT_THAT(text, HasSubstr("<file>1.ico</file>"));
    EXPECT_THAT(text, HasSubstr("<file>208.ico</file>"));
}

TEST_F(IconPackerTest, DrawsTwentyFourBitImagesOnAnOpaqueWhiteTile)
{
    // A fully transparent picture shows what happens to alpha when the entry has no alpha channel.
    art.addPng(QStringLiteral("apps/c"), 16, 16, Qt::transparent);
    // The range 5-6 gives both groups the one 16x16x24 entry; group 6 reuses the opaque red
    // apps/a.
    const IconManifest manifest = IconManifest::fromText(QStringLiteral("5 apps/c\n6 apps/a\n"),
                                                         QStringLiteral("5-6 16x16x24\n"));
    const ArtLibrary library(art.path());

    IconPacker(library, output.path()).pack(manifest);

    const QImage clear(outputFile(QStringLiteral("5.ico")));
    ASSERT_EQ(clear.size(), QSize(16, 16));
    // With 24 bits there is no alpha, so transparent pixels must come out white at both corners
    // rather than black.
    EXPECT_EQ(clear.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(clear.pixel(15, 15), qRgb(255, 255, 255));
    const QImage red(outputFile(QStringLiteral("6.ico")));
    EXPECT_EQ(red.pixel(8, 8), qRgb(255, 0, 0));
}

TEST_F(IconPackerTest, StopsWhenAPictureLacksASize)
{
    const IconManifest manifest =
        IconManifest::fromText(QStringLiteral("1 apps/a\n"), QStringLiteral("1 48x48x32\n"));
    const ArtLibrary library(art.path());

    EXPECT_THROW(IconPacker(library, output.path()).pack(manifest), PackError);
    // A failure in any group must leave no resource list behind.
    EXPECT_FALSE(QFile::exists(outputFile(QStringLiteral("tolvane.qrc"))));
}

} // namespace
