/*
 * Tests ArtLibrary::picture against one source, "apps/thing", with a red 16x16 PNG and a blue
 * drawing: the PNG is used at its own size, the drawing at other sizes, a non-square size gets the
 * drawing centred on whole pixels, and missing or mis-sized art throws PackError.
 */
#include "ArtLibrary.h"

#include "ArtFolder.h"
#include "PackError.h"

#include <gmock/gmock.h>

namespace {

class ArtLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        art.addPng(QStringLiteral("apps/thing"), 16, 16, Qt::red);
        art.addSvg(QStringLiteral("apps/thing"), "#0000ff");
    }

    ArtFolder art;
};

TEST_F(ArtLibraryTest, TakesTheHandDrawnPngOfTheSize)
{
    const QImage picture =
        ArtLibrary(art.path()).picture(QStringLiteral("apps/thing"), QSize(16, 16));

    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // Red proves the PNG was used, even though a drawing of the same source exists.
    EXPECT_EQ(picture.pixel(8, 8), qRgb(255, 0, 0));
}

TEST_F(ArtLibraryTest, RendersTheDrawingForOtherSizes)
{
    const QImage picture =
        ArtLibrary(art.path()).picture(QStringLiteral("apps/thing"), QSize(48, 48));

    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    EXPECT_EQ(picture.size(), QSize(48, 48));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(47, 47), qRgb(0, 0, 255));
}

TEST_F(ArtLibraryTest, FitsASquareDrawingIntoAWideImageCentredOnWholePixels)
{
    const QImage picture =
        ArtLibrary(art.path()).picture(QStringLiteral("apps/thing"), QSize(32, 29));

    ASSERT_EQ(picture.size(), QSize(32, 29));
    for (int y = 0; y < 29; ++y) {
        EXPECT_EQ(qAlpha(picture.pixel(0, y)), 0);
        EXPECT_EQ(picture.pixel(1, y), qRgb(0, 0, 255));
        EXPECT_EQ(picture.pixel(29, y), qRgb(0, 0, 255));
        EXPECT_EQ(qAlpha(picture.pixel(30, y)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(31, y)), 0);
    }
}

TEST_F(ArtLibraryTest, RefusesAMissingPicture)
{
    EXPECT_THROW(ArtLibrary(art.path()).picture(QStringLiteral("apps/other"), QSize(16, 16)),
                 PackError);
}

TEST_F(ArtLibraryTest, RefusesAPngThatIsNotTheSizeItsFolderSays)
{
    // The 16x16 PNG now sits where a 24x24 one belongs; the drawing still exists, so this also
    // checks that the library does not fall back to it.
    QDir(art.path()).rename(QStringLiteral("16x16"), QStringLiteral("24x24"));

    EXPECT_THROW(ArtLibrary(art.path()).picture(QStringLiteral("apps/thing"), QSize(24, 24)),
                 PackError);
}

} // namespace
