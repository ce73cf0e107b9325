/*
 * Tests the icon picker sheet, with its built-in and custom pages, and ShowObjectIcon; most tests
 * run once for each edition through the parameterised IconPickerTest suite. IconSettings gives
 * each test a fresh temporary custom-icon folder. SetUp fills it with icon files under varied
 * names and letter cases, plus one truncated file and one non-icon file. Tests either drive a
 * CIconPickerSheet directly or go through RunPicker. RunPicker lets a script act on the modal
 * sheet that ShowIconPicker opens, then reports what ShowIconPicker left in the values it was
 * given.
 */
#include "walletui/IconPickers.h"

#include "IconTestSupport.h"
#include "brennic/Objects.h"
#include "platform/RecordingUrlOpener.h"
#include "walletui/ControlIds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

// iconId and iconPath start as the inputs and come back as ShowIconPicker leaves them; confirmed
// holds its return value.
struct PickerResult
{
    bool confirmed = false;
    int iconId = 0;
    QString iconPath;
};

// Runs ShowIconPicker and lets the script work the sheet; a sheet the script leaves open
// is a failure and is cancelled.
PickerResult RunPicker(int iconId, const QString& iconPath, int defaultId,
                       const std::function<void(CIconPickerSheet&)>& script)
{
    // The zero-delay timer fires only once ShowIconPicker has entered the sheet's modal event
    // loop, so the active modal widget is the sheet. Capturing script by reference holds because
    // RunPicker is still inside that call when the timer runs.
    QTimer::singleShot(0, [&script] {
        auto* sheet = qobject_cast<CIconPickerSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        script(*sheet);
        // Closing a sheet the script left open, as rejected, ends the modal loop, so the test
        // fails instead of waiting forever.
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the sheet stayed open";
            sheet->done(QDialog::Rejected);
        }
    });
    // Seeding with the inputs lets the cancel test check that nothing was written back.
    PickerResult result{false, iconId, iconPath};
    result.confirmed = ShowIconPicker(result.iconId, result.iconPath, defaultId);
    return result;
}

QListWidgetItem* ItemWithText(const QListWidget& list, const QString& text)
{
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    // The first item with exactly this text, or null when there is none.
    return found.isEmpty() ? nullptr : found.constFirst();
}

QStringList SelectedTexts(const QListWidget& list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list.selectedItems()) {
        texts.append(item->text());
    }
    return texts;
}

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.append(list.item(row)->text());
    }
    return texts;
}

void Choose(QListWidget& list, const QString& text)
{
    QListWidgetItem* item = ItemWithText(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    // Making it the current item also selects it in the list's default selection mode.
    list.setCurrentItem(item);
}

class IconPickerTest : public testing::TestWithParam<Edition>
{
protected:
    // The QLibrary in LoadIconLibrary is static, so the library stays loaded for the rest of the
    // test program.
    static void SetUpTestSuite() { LoadIconLibrary(); }

    void SetUp() override
    {
        ImageSpec icon;
        const QByteArray valid = IconFile({icon});
        // The custom page is expected to list only .ico names with a non-empty base name, whatever
        // the extension's case. notes.txt and .ico stay out, and a.b.ico becomes a.b.
        for (const char* name :
             {"Alpha.ico", "beta.ico", "Gamma.ico", "a.b.ico", ".ico", "UPPER.ICO", "notes.txt"}) {
            ASSERT_TRUE(WriteFile(settings.FilePath(name), valid));
        }
        // Only the first 40 bytes are written, so Broken.ico is listed but cannot be decoded and
        // gets no icon.
        ASSERT_TRUE(WriteFile(settings.FilePath("Broken.ico"), valid.left(40)));
    }

    // Built before SetUp runs, so the files land in this test's own temporary folder and registry.
    IconSettings settings{GetParam()};
};

TEST_P(IconPickerTest, TheBuiltInPageOffersItsIconsAndSelectsTheCurrentOne)
{
    // 150 is an offered built-in number, and the empty path means no custom icon.
    CIconPickerSheet sheet(150, QString());
    sheet.resize(480, 640);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Select Icon"));
    EXPECT_EQ(sheet.Tabs().tabText(0), QStringLiteral("Built-In"));
    EXPECT_EQ(sheet.Tabs().tabText(1), QStringLiteral("Custom"));
    EXPECT_EQ(sheet.Tabs().currentWidget(), &sheet.BuiltInPage());
    EXPECT_FALSE(sheet.CustomPage().IsInitialized()) << "a page fills itself when first shown";

    const QListWidget& list = *sheet.BuiltInPage().GetList();
    EXPECT_EQ(&list, FindControl(&sheet.BuiltInPage(), IconPickerPageControl::IconList));
    // 110 built-in icons are named by three-digit numbers in ascending order with gaps between
    // groups: 003 is followed by 101, and the last is 207.
    ASSERT_EQ(list.count(), 110);
    EXPECT_EQ(Texts(list).mid(0, 5), (QStringList{"001", "002", "003", "101", "102"}));
    EXPECT_EQ(list.item(109)->text(), QStringLiteral("207"));
    for (int row = 0; row < list.count(); ++row) {
        EXPECT_FALSE(list.item(row)->icon().isNull()) << row;
    }
    EXPECT_EQ(SelectedTexts(list), QStringList{"150"});
    // Lets the list lay itself out, so the check below sees whether the selected item was scrolled
    // into view.
    QApplication::processEvents();
    const QRect shown = list.visualItemRect(list.selectedItems().constFirst());
    EXPECT_TRUE(list.viewport()->rect().intersects(shown));
}

TEST_P(IconPickerTest, AnIconNumberThatIsNotOfferedSelectsTheFirstIcon)
{
    // 50 is not among the offered numbers.
    CIconPickerSheet sheet(50, QString());
    sheet.show();
    EXPECT_EQ(SelectedTexts(*sheet.BuiltInPage().GetList()), QStringList{"001"});
}

TEST_P(IconPickerTest, OkWithoutChangesKeepsTheBuiltInIcon)
{
    const PickerResult result =
        RunPicker(150, QString(), 2, [](CIconPickerSheet& sheet) { sheet.accept(); });
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.iconId, 150);
    EXPECT_EQ(result.iconPath, QString());
}

TEST_P(IconPickerTest, CancelLeavesTheIconAsItWas)
{
    const PickerResult result =
        RunPicker(150, QStringLiteral("Alpha"), 2, [](CIconPickerSheet& sheet) {
            sheet.Tabs().setCurrentIndex(0);
            Choose(*sheet.BuiltInPage().GetList(), "003");
            sheet.reject();
        });
    EXPECT_FALSE(result.confirmed);
    EXPECT_EQ(result.iconId, 150);
    EXPECT_EQ(result.iconPath, QStringLiteral("Alpha"));
}

TEST_P(IconPickerTest, ACustomNameOpensTheCustomPageAndABuiltInChoiceClearsIt)
{
    const PickerResult result =
        RunPicker(2, QStringLiteral("BETA"), 2, [](CIconPickerSheet& sheet) {
            EXPECT_EQ(sheet.Tabs().currentWidget(), &sheet.CustomPage());
            EXPECT_EQ(SelectedTexts(*sheet.CustomPage().GetList()), QStringList{"beta"});
            sheet.Tabs().setCurrentIndex(0);
            Choose(*sheet.BuiltInPage().GetList(), "003");
            sheet.accept();
        });
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.iconId, 3);
    EXPECT_EQ(result.iconPath, QString());
}

TEST_P(IconPickerTest, ChoosingACustomIconGivesTheDefaultNumberAndTheName)
{
    // A custom choice sets the icon number to the default passed in, 3, not the 150 that was
    // current.
    const PickerResult result = RunPicker(150, QString(), 3, [](CIconPickerSheet& sheet) {
        sheet.Tabs().setCurrentIndex(1);
        Choose(*sheet.CustomPage().GetList(), "Gamma");
        sheet.accept();
    });
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.iconId, 3);
    EXPECT_EQ(result.iconPath, QStringLiteral("Gamma"));
}

TEST_P(IconPickerTest, OkOnTheCustomPageWithoutASelectionKeepsTheSheetOpen)
{
    CIconPickerSheet sheet(150, QString());
    sheet.show();
    sheet.Tabs().setCurrentIndex(1);
    ASSERT_TRUE(sheet.CustomPage().IsInitialized());
    // No custom name was given, so nothing is selected on the custom page.
    EXPECT_TRUE(sheet.CustomPage().GetList()->selectedItems().isEmpty());
    // OK is refused here: the sheet stays open on the custom page and records no path.
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.Tabs().currentWidget(), &sheet.CustomPage());
    EXPECT_EQ(sheet.CustomPage().GetIconPath(), QString());

    // A refused page is shown again: with the Built-In page active, OK closes.
    sheet.Tabs().setCurrentIndex(0);
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.BuiltInPage().GetIconId(), 150);
}

TEST_P(IconPickerTest, TheCustomPageListsTheIconFilesOfTheFolderByName)
{
    // The extension counts in any case.
    const QStringList expected = {"a.b", "Alpha", "beta", "Broken", "Gamma", "UPPER"};
    // Sorted without regard to case: a.b comes before Alpha because '.' sorts before 'l'.
    EXPECT_EQ(ListCustomIconNames(settings.Folder()), expected);

    // A name that matches no file leaves the custom list without a selection.
    CIconPickerSheet sheet(2, QStringLiteral("nothing like it"));
    sheet.show();
    const QListWidget& list = *sheet.CustomPage().GetList();
    EXPECT_EQ(Texts(list), expected);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // An empty string with MatchContains finds every item; only Broken lacks an icon.
    for (const QListWidgetItem* item : list.findItems(QString(), Qt::MatchContains)) {
        EXPECT_EQ(item->icon().isNull(), item->text() == QStringLiteral("Broken"))
            << item->text().toStdString();
    }
}

TEST_P(IconPickerTest, TheDesktopShowsAnIconFileWithoutAnImageOfTheListsSize)
{
    ImageSpec large;
    large.width = large.height = 48;
    large.color = [](int, int) { return qRgb(255, 0, 0); };
    // The file holds only a 48-pixel image, and its upper-case extension still gets it listed.
    ASSERT_TRUE(WriteFile(settings.FilePath("Large.ICO"), IconFile({large})));
    CIconPickerSheet sheet(2, QStringLiteral("Large"));
    sheet.show();
    const QListWidget& list = *sheet.CustomPage().GetList();
    const QListWidgetItem* item = ItemWithText(list, QStringLiteral("Large"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(SelectedTexts(list), QStringList{QStringLiteral("Large")});
    // The Pocket PC reads only an image of the list's own size.
    const bool device = GetParam() == Edition::Device;
    ASSERT_EQ(item->icon().isNull(), device);
    if (!device) {
        // The desktop scales the 48-pixel image to the list's icon size; the red centre shows that
        // this image was used.
        const QImage shown = item->icon().pixmap(list.iconSize()).toImage();
        EXPECT_EQ(shown.size(), list.iconSize());
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 0, 0));
    }
}

TEST_P(IconPickerTest, AMissingOrUnsetFolderGivesAnEmptyCustomPage)
{
    // Both a folder that does not exist and an empty setting must give an empty list.
    for (const QString& folder : {settings.FilePath("missing"), QString()}) {
        settings.Settings().IconsPath = folder;
        CIconPickerSheet sheet(2, QStringLiteral("Alpha"));
        sheet.show();
        EXPECT_EQ(sheet.CustomPage().GetList()->count(), 0);
        EXPECT_TRUE(ListCustomIconNames(folder).isEmpty());
    }
}

TEST_P(IconPickerTest, APocketPcTapOrADesktopDoubleClickChoosesTheIcon)
{
    const bool device = GetParam() == Edition::Device;
    const PickerResult result = RunPicker(150, QString(), 2, [device](CIconPickerSheet& sheet) {
        sheet.resize(480, 640);
        // Lets the resized sheet lay out the list, so item rectangles are valid before the click.
        QApplication::processEvents();
        QListWidget& list = *sheet.BuiltInPage().GetList();
        QListWidgetItem* item = ItemWithText(list, "102");
        ASSERT_NE(item, nullptr);
        list.scrollToItem(item);
        const QPoint centre = list.visualItemRect(item).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        // On the device edition one click chooses the icon and closes the sheet. On the desktop it
        // only selects, and the double click below chooses.
        EXPECT_EQ(sheet.isVisible(), !device) << "one tap chooses on the Pocket PC only";
        if (!device) {
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
        }
    });
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.iconId, 102);
}

TEST_P(IconPickerTest, OnlyTheDesktopCustomPageShowsAndOpensTheFolder)
{
    platform::RecordingUrlOpener opener;
    // While installedOpener lives, the recording opener stands in as the UrlOpener service, so
    // clicking Open records the URL instead of opening a folder.
    platform::ScopedService<platform::UrlOpener> installedOpener(opener);
    CIconPickerSheet sheet(2, QStringLiteral("Alpha"));
    sheet.show();
    auto* folder = FindControl<QLineEdit>(&sheet.CustomPage(), DlgIcons2Control::IconsFolder);
    auto* open = FindControl<QPushButton>(&sheet.CustomPage(), DlgIcons2Control::OpenIconsFolder);
    // The device edition has neither the folder field nor its button.
    if (GetParam() == Edition::Device) {
        EXPECT_EQ(folder, nullptr);
        EXPECT_EQ(open, nullptr);
        return;
    }
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(folder->text(), settings.Folder());
    EXPECT_TRUE(folder->isReadOnly());
    open->click();
    // Exactly one URL is recorded: the folder as a local file URL.
    EXPECT_EQ(opener.opened(), QList<QUrl>{QUrl::fromLocalFile(settings.Folder())});
}

TEST_P(IconPickerTest, ShowObjectIconPutsTheObjectsIconIntoThePicture)
{
    QWidget dialog;
    auto* picture = new QLabel(&dialog);
    SetControlId(picture, ObjectIconControl::DevicePicture);
    CCard card;
    card.SetIconId(150);
    // Icon 150 is shown at 32 by 32 without scaling the label's contents.
    ShowObjectIcon(&card, dialog);
    EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(picture->hasScaledContents());

    card.SetIconId(0);
    // Icon 0 leaves the picture without a pixmap.
    ShowObjectIcon(&card, dialog);
    EXPECT_TRUE(picture->pixmap().isNull());

    QWidget withoutPicture;
    // A widget with no DevicePicture control; the test only needs the call to return.
    ShowObjectIcon(&card, withoutPicture);
}

// Each TEST_P above runs once for the device edition and once for the desktop edition.
INSTANTIATE_TEST_SUITE_P(Editions, IconPickerTest,
                         testing::Values(Edition::Device, Edition::Desktop));

// Today's icon files keep their larger images as PNG; the desktop shows them.
TEST(DesktopIconPicker, ShowsAnIconFileOfPngImages)
{
    IconSettings settings(Edition::Desktop);
    ImageSpec medium;
    medium.pngCompressed = true;
    medium.color = [](int, int) { return qRgb(0, 0, 255); };
    ImageSpec large = medium;
    large.width = large.height = 256;
    // Both images are PNG, one of 32 and one of 256 pixels, with no bitmap to fall back on.
    ASSERT_TRUE(WriteFile(settings.FilePath("Modern.ico"), IconFile({medium, large})));
    CIconPickerSheet sheet(2, QStringLiteral("Modern"));
    sheet.show();
    const QListWidget& list = *sheet.CustomPage().GetList();
    const QListWidgetItem* item = ItemWithText(list, QStringLiteral("Modern"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(SelectedTexts(list), QStringList{QStringLiteral("Modern")});
    const QImage shown = item->icon().pixmap(list.iconSize()).toImage();
    // The shown image is scaled to the list's icon size, and its centre stays blue.
    ASSERT_EQ(shown.size(), list.iconSize());
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 0, 255));
}

TEST(IconPickerHighResolution, ShowsObjectIconsAtThirtyTwoPixels)
{
    // This test uses no fixture, so it loads the library itself; the static QLibrary makes a
    // repeated call harmless.
    LoadIconLibrary();
    // The device edition on a screen whose small icons are 32 pixels wide.
    IconSettings settings(Edition::Device, 32);
    QWidget dialog;
    auto* picture = new QLabel(&dialog);
    SetControlId(picture, ObjectIconControl::DevicePicture);
    CCategory category;
    category.SetIconId(3);
    ShowObjectIcon(&category, dialog);
    // Category icon 3 comes out at 32 by 32 on this screen.
    EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
}

} // namespace
