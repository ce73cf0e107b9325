/*
 * Tests CCustomImageList, which builds a list of pixmaps at a size set by the icon settings and
 * the edition. It adds built-in icons by number and custom icons read from .ico files in the
 * configured folder. When a custom icon cannot be used, it falls back to a built-in number. A list
 * must be made with CreateList before anything is added. Each add returns the new index, or -1
 * when nothing was added. IconSettings from IconTestSupport supplies the edition, the small icon
 * width and the folder the list reads. The custom-icon cases run once per edition, and the device
 * edition accepts fewer images than the desktop.
 */
#include "walletui/CustomImageList.h"

#include "IconTestSupport.h"
#include "brennic/Objects.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

// Loads the icon library once for the whole suite, so every test below can add built-in icons.
class ImageListTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadIconLibrary(); }
};

TEST_F(ImageListTest, ListsHoldIconsOfTheScreensSizes)
{
    // One screen setup: the small icon width given to IconSettings, which kind of list is made,
    // and the icon size and IsSmallSize result expected.
    struct Case
    {
        int smallIconWidth;
        bool large;
        QSize size;
        bool smallSize;
    };
    // With 16-pixel small icons, a large list is 32 x 32 and not small. With 32-pixel small icons,
    // both kinds are 32 x 32 and both report the small size.
    const Case cases[] = {
        {16, false, {16, 16}, true},
        {16, true, {32, 32}, false},
        // A high-resolution screen makes large lists at the small size, 32 pixels there.
        {32, false, {32, 32}, true},
        {32, true, {32, 32}, true},
    };
    for (const Case& c : cases) {
        // Both editions must size lists alike; only the images they accept differ.
        for (const Edition edition : {Edition::Device, Edition::Desktop}) {
            IconSettings settings(edition, c.smallIconWidth);
            CCustomImageList list;
            list.CreateList(c.large, 4);
            EXPECT_EQ(list.GetIconSize(), c.size) << c.smallIconWidth << c.large;
            EXPECT_EQ(list.IsSmallSize(), c.smallSize) << c.smallIconWidth << c.large;
            // The first icon added goes to index 0, and its image takes the list's size whatever
            // size the library holds.
            const int index = list.AddBuiltInIcon(150);
            ASSERT_EQ(index, 0);
            EXPECT_EQ(list.GetImage(index).size(), c.size);
        }
    }
}

TEST_F(ImageListTest, WithoutSettingsListsUseSixteenAndThirtyTwoPixels)
{
    CCustomImageList list;
    // No IconSettings is alive here, so the sizes are the list's own defaults.
    list.CreateList(false, 0);
    EXPECT_EQ(list.GetIconSize(), QSize(16, 16));
    list.CreateList(true, 0);
    EXPECT_EQ(list.GetIconSize(), QSize(32, 32));
    EXPECT_FALSE(list.IsSmallSize());
    // No file named this exists and 0 is no built-in number, so nothing can be added.
    EXPECT_EQ(list.AddCustomIcon(QStringLiteral("anything"), 0), -1);
}

// Accepted numbers do not form one unbroken range: 1 and 293 are taken, but 0, 4, 294 and a
// negative number are refused. Refusals take no index, so successes stay numbered 0, 1, 2.
TEST_F(ImageListTest, BuiltInIconsAreAppendedByNumber)
{
    IconSettings settings(Edition::Desktop);
    CCustomImageList list;
    EXPECT_EQ(list.AddBuiltInIcon(150), -1) << "before the list is made";
    list.CreateList(true, 0);
    EXPECT_EQ(list.AddBuiltInIcon(1), 0);
    EXPECT_EQ(list.AddBuiltInIcon(0), -1);
    EXPECT_EQ(list.AddBuiltInIcon(4), -1);
    EXPECT_EQ(list.AddBuiltInIcon(294), -1);
    EXPECT_EQ(list.AddBuiltInIcon(-150), -1);
    EXPECT_EQ(list.AddBuiltInIcon(293), 1);
    // 32 x 29 pixels in the library: fitted into the list's size.
    EXPECT_EQ(list.AddBuiltInIcon(208), 2);
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetImage(2).size(), QSize(32, 32));
    // Reading past the last index, or at -1, gives a null picture rather than failing.
    EXPECT_TRUE(list.GetImage(3).isNull());
    EXPECT_TRUE(list.GetIcon(-1).isNull());

    // Making the list again drops every image it held.
    list.CreateList(false, 0);
    EXPECT_EQ(list.GetImageCount(), 0) << "a new list starts empty";
}

// Samples one pixel at (8, 8), which lies inside even a 16-pixel image, so one read names the
// colour of a solid icon.
QRgb ImagePixel(const CCustomImageList& list, int index)
{
    return list.GetImage(index).toImage().pixel(8, 8);
}

// Builds its own large list under the settings currently alive and returns what the fallback
// number looks like, for comparison with lists that fell back.
QRgb BuiltInPixel(int number)
{
    CCustomImageList list;
    list.CreateList(true, 0);
    return ImagePixel(list, list.AddBuiltInIcon(number));
}

// Runs once per edition. The settings member is declared before the list, so it is built first and
// the list sees it from the start. The list still needs CreateList in each test.
class CustomIconTest : public ImageListTest, public testing::WithParamInterface<Edition>
{
protected:
    // Writes an .ico file built from the given images into the settings' icons folder.
    void WriteIcon(const QString& name, std::vector<ImageSpec> images)
    {
        ASSERT_TRUE(WriteFile(settings.FilePath(name), IconFile(images)));
    }

    // A square image of one colour at the given bit depth. The colour function ignores its
    // coordinates.
    static ImageSpec Solid(int width, int bits, QRgb color)
    {
        ImageSpec shape;
        shape.width = shape.height = width;
        shape.bitsPerPixel = bits;
        shape.color = [color](int, int) { return color; };
        return shape;
    }

    IconSettings settings{GetParam()};
    CCustomImageList list;
    const QRgb red = qRgb(255, 0, 0);
};

// The file holds a blue 16-pixel image and a red 32-pixel one. The large list picks the 32-pixel
// image, so the sampled pixel is red.
TEST_P(CustomIconTest, ACustomIconIsReadFromTheCustomIconsFolder)
{
    WriteIcon("Red.ico", {Solid(16, 8, qRgb(0, 0, 255)), Solid(32, 8, red)});
    list.CreateList(true, 0);
    const int index = list.AddCustomIcon(QStringLiteral("Red"), 150);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(ImagePixel(list, index), red);

    // The folder setting may end in a separator without doubling it in the path read.
    settings.Settings().IconsPath = settings.Folder() + QLatin1Char('/');
    EXPECT_EQ(ImagePixel(list, list.AddCustomIcon(QStringLiteral("Red"), 150)), red)
        << "a folder ending in a separator";
}

TEST_P(CustomIconTest, WhatGivesNoCustomIconFallsBackToTheBuiltInNumber)
{
    WriteIcon("Large.ico", {Solid(48, 8, red)});
    // These few bytes are no readable icon.
    ASSERT_TRUE(WriteFile(settings.FilePath("Broken.ico"), QByteArray("\0\0\1\0\xff\xff", 6)));
    ASSERT_TRUE(QDir(settings.Folder()).mkdir("sub"));
    WriteIcon("sub/Inside.ico", {Solid(32, 8, red)});
    WriteIcon("Plain.ico", {Solid(32, 8, red)});
    list.CreateList(true, 0);
    const QRgb fallback = BuiltInPixel(150);
    ASSERT_NE(fallback, red);
    // Each name must miss the folder's own files: a missing file, an unreadable one, names
    // reaching into a subfolder with either separator, relative parts that leave the folder or
    // name it, and an empty name. Each must give the built-in icon 150 instead.
    QStringList names = {"Missing",     "Broken",       "sub/Inside",
                         "sub\\Inside", "..",           ".",
                         "../Plain",    "Plain.ico/..", ""};
    // The Pocket PC reads only an image of the list's own size.
    if (GetParam() == Edition::Device) {
        // The desktop scales a 48-pixel image into a 32-pixel list, so only the device falls back
        // for it.
        names.append(QStringLiteral("Large"));
    }
    for (const QString& name : std::as_const(names)) {
        const int index = list.AddCustomIcon(name, 150);
        ASSERT_GE(index, 0) << name.toStdString();
        EXPECT_EQ(ImagePixel(list, index), fallback) << name.toStdString();
    }
    // A failed custom icon with a fallback number the library refuses gives -1, just as
    // AddBuiltInIcon does for those numbers.
    EXPECT_EQ(list.AddCustomIcon(QStringLiteral("Missing"), 0), -1);
    EXPECT_EQ(list.AddCustomIcon(QStringLiteral("Missing"), 4), -1);
}

TEST_P(CustomIconTest, TheDesktopShowsIconsStoredAsPngImages)
{
    ImageSpec medium = Solid(32, 32, red);
    medium.pngCompressed = true;
    ImageSpec large = Solid(256, 32, qRgb(0, 0, 255));
    large.pngCompressed = true;
    WriteIcon("Modern.ico", {medium, large});
    for (const bool largeList : {false, true}) {
        SCOPED_TRACE(largeList);
        list.CreateList(largeList, 0);
        const int index = list.AddCustomIcon(QStringLiteral("Modern"), 150);
        ASSERT_GE(index, 0);
        // The desktop fits the 32-pixel red image into both lists. For the small list, 32 is
        // nearer to 16 than 256 is, so it still shows red. The device falls back to 150 but still
        // adds an image.
        const int side = largeList ? 32 : 16;
        const QImage image = list.GetImage(index).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        // The Pocket PC takes only 256-colour images, which these 32-bit ones are not.
        EXPECT_EQ(image.pixel(side / 2, side / 2) == red, GetParam() == Edition::Desktop);
    }
}

// One icon file and the list kind it is read into.
struct NearestSizeCase
{
    const char* file;
    std::vector<int> sides; // the file's images, each square, in order
    bool largeList;
    QRgb expected; // the colour of the image the desktop shows
};

TEST_P(CustomIconTest, TheDesktopScalesTheNearestImageWhenNoneHasTheListsSize)
{
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // Worked picks for a 32-pixel list. {64, 48}: 48 is 16 away and 64 is 32 away, so the second
    // image, green, wins. {16, 48}: both are 16 away and the larger wins, green again. {48, 32,
    // 16}: 32 matches exactly, and it is the second image.
    const NearestSizeCase cases[] = {
        {"Only48.ico", {48}, true, red},          {"Only48Small.ico", {48}, false, red},
        {"Only32.ico", {32}, false, red},         {"Only16.ico", {16}, true, red},
        {"Nearer.Ico", {64, 48}, true, green},    {"LargerOfTwo.ICO", {16, 48}, true, green},
        {"Exact.ico", {48, 32, 16}, true, green},
    };
    // The file's first image is red, its second green and its third blue.
    const QRgb colors[] = {red, green, blue};
    const bool device = GetParam() == Edition::Device;
    for (const NearestSizeCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<ImageSpec> images;
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            images.push_back(Solid(c.sides[i], 8, colors[i]));
        }
        WriteIcon(c.file, images);
        list.CreateList(c.largeList, 0);
        // The extensions differ in letter case; the name passed is the part before the first dot.
        const QString name = QString::fromLatin1(c.file).section(QLatin1Char('.'), 0, 0);
        // Fallback 0 lets no built-in icon stand in, so -1 means exactly that no image in the file
        // was accepted.
        const int index = list.AddCustomIcon(name, 0);
        const int side = c.largeList ? 32 : 16;
        const bool exact = std::find(c.sides.begin(), c.sides.end(), side) != c.sides.end();
        // The device accepts only an image of the list's own size and never scales.
        if (device && !exact) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        const QImage image = list.GetImage(index).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.pixel(side / 2, side / 2), c.expected);
    }
}

TEST_P(CustomIconTest, APathThatWouldNotFitAPathBufferIsNotRead)
{
    QDir folder(settings.Folder());
    QString deep = settings.Folder();
    // Nests ten-letter folders until the folder path alone is at least 255 characters, so the
    // icon's full path is longer still.
    while (deep.size() < 255) {
        ASSERT_TRUE(folder.mkdir(QStringLiteral("abcdefghij")));
        ASSERT_TRUE(folder.cd(QStringLiteral("abcdefghij")));
        deep = folder.path();
    }
    ASSERT_TRUE(WriteFile(deep + QStringLiteral("/Red.ico"), IconFile({Solid(32, 8, red)})));
    settings.Settings().IconsPath = deep;
    list.CreateList(true, 0);
    // The file exists and is valid, yet the list shows the fallback number.
    EXPECT_EQ(ImagePixel(list, list.AddCustomIcon(QStringLiteral("Red"), 150)), BuiltInPixel(150));
}

// For an object, its icon path is tried first, then its icon number. The second argument supplies
// a number only when no object is given: a card with neither path nor number gives -1 even with 3.
TEST_P(CustomIconTest, AnObjectsCustomIconWinsOverItsNumber)
{
    WriteIcon("Red.ico", {Solid(32, 8, red)});
    list.CreateList(true, 0);
    CCard card;
    card.SetIconId(150);
    card.SetIconPath(u"Red");
    EXPECT_EQ(ImagePixel(list, list.AddObjectIcon(&card, 3)), red);
    card.SetIconPath(u"Missing");
    EXPECT_EQ(ImagePixel(list, list.AddObjectIcon(&card, 3)), BuiltInPixel(150));
    card.SetIconPath(u"");
    EXPECT_EQ(ImagePixel(list, list.AddObjectIcon(&card, 3)), BuiltInPixel(150));
    card.SetIconId(0);
    EXPECT_EQ(list.AddObjectIcon(&card, 3), -1) << "no number, no path: no image";
    CCategory category;
    category.SetIconId(101);
    EXPECT_EQ(ImagePixel(list, list.AddObjectIcon(&category, 3)), BuiltInPixel(101));
    EXPECT_EQ(list.AddObjectIcon(nullptr, 0), -1);
    EXPECT_EQ(ImagePixel(list, list.AddObjectIcon(nullptr, 3)), BuiltInPixel(3));
}

// A 4-bit and a 32-bit image of the right size. The desktop shows both red; the device falls back
// to 150 for each.
TEST_P(CustomIconTest, OnlyThePocketPcRefusesIconsOfOtherThan256Colours)
{
    WriteIcon("Sixteen.ico", {Solid(32, 4, red)});
    WriteIcon("Deep.ico", {Solid(32, 32, red)});
    list.CreateList(true, 0);
    const bool device = GetParam() == Edition::Device;
    for (const QString name : {"Sixteen", "Deep"}) {
        const QRgb expected = device ? BuiltInPixel(150) : red;
        EXPECT_EQ(ImagePixel(list, list.AddCustomIcon(name, 150)), expected) << name.toStdString();
    }
}

// Opens the file read-write because setFileTime needs an open file. Returns false if either step
// fails.
bool SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Starts the file one minute in the past, so the later +10 seconds is a real change that still
// lies before now.
TEST_P(CustomIconTest, EveryListSharesOnePictureOfAFileUntilTheFileChanges)
{
    WriteIcon("Shared.ico", {Solid(32, 8, red)});
    const QString path = settings.FilePath("Shared.ico");
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    ASSERT_TRUE(SetModified(path, written));
    CCustomImageList other;
    list.CreateList(true, 0);
    other.CreateList(true, 0);
    const int first = list.AddCustomIcon(QStringLiteral("Shared"), 150);
    const int again = list.AddCustomIcon(QStringLiteral("Shared"), 150);
    const int elsewhere = other.AddCustomIcon(QStringLiteral("Shared"), 150);
    EXPECT_EQ(again, first + 1) << "the list still appends";
    EXPECT_EQ(ImagePixel(list, first), red);
    // Equal cache keys mean both entries share one pixmap: the file is read once for every list.
    EXPECT_EQ(list.GetImage(again).cacheKey(), list.GetImage(first).cacheKey());
    EXPECT_EQ(other.GetImage(elsewhere).cacheKey(), list.GetImage(first).cacheKey());

    // The same byte count, only the colour and the time differ.
    const QRgb blue = qRgb(0, 0, 255);
    // Rewrites the same byte count, so only the modification time shows the change.
    WriteIcon("Shared.ico", {Solid(32, 8, blue)});
    ASSERT_TRUE(SetModified(path, written.addSecs(10)));
    const int changed = list.AddCustomIcon(QStringLiteral("Shared"), 150);
    EXPECT_EQ(ImagePixel(list, changed), blue);
    EXPECT_EQ(ImagePixel(other, other.AddCustomIcon(QStringLiteral("Shared"), 150)), blue);
    // An earlier entry keeps the pixmap it was given; only later adds see the new picture.
    EXPECT_EQ(ImagePixel(list, first), red) << "images already in a list stay as they were";

    // Replaced by another file with the very same time and size.
    WriteIcon("Replacement.ico", {Solid(32, 8, red)});
    const QString replacement = settings.FilePath("Replacement.ico");
    ASSERT_TRUE(SetModified(replacement, written.addSecs(10)));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    EXPECT_EQ(ImagePixel(list, list.AddCustomIcon(QStringLiteral("Shared"), 150)), red);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ImagePixel(list, list.AddCustomIcon(QStringLiteral("Shared"), 150)),
              BuiltInPixel(150))
        << "a removed file falls back to the number";
}

// Built-in pictures are shared per size. Two large lists get one pixmap for 150, another number
// gets its own, and the small list gets a separate 16-pixel picture.
TEST_F(ImageListTest, EveryListSharesOnePictureOfABuiltInIconPerSize)
{
    IconSettings settings(Edition::Desktop);
    CCustomImageList large;
    CCustomImageList otherLarge;
    CCustomImageList small;
    large.CreateList(true, 0);
    otherLarge.CreateList(true, 0);
    small.CreateList(false, 0);
    const QPixmap picture = large.GetImage(large.AddBuiltInIcon(150));
    EXPECT_EQ(otherLarge.GetImage(otherLarge.AddBuiltInIcon(150)).cacheKey(), picture.cacheKey());
    EXPECT_NE(large.GetImage(large.AddBuiltInIcon(101)).cacheKey(), picture.cacheKey());
    const QPixmap smallPicture = small.GetImage(small.AddBuiltInIcon(150));
    EXPECT_EQ(smallPicture.size(), QSize(16, 16));
    EXPECT_EQ(picture.size(), QSize(32, 32));
}

// Every custom-icon test runs for both editions.
INSTANTIATE_TEST_SUITE_P(Editions, CustomIconTest,
                         testing::Values(Edition::Device, Edition::Desktop));

} // namespace
