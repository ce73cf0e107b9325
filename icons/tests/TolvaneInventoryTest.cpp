// Checks libTolvane.so against the icon table it must hold, written out here on its own so that
// a fault in the packer's description of the set cannot hide itself.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <compare>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::IsEmpty;

const char* const kLibraryPath = VESSIK_PROGRAM_FOLDER "/libTolvane.so";

QString iconPath(int number)
{
    // Resource path of one group: for 7 it gives :/tolvane/7.ico.
    return QStringLiteral(":/tolvane/%1.ico").arg(number);
}

// The library loaded by file name, as the programs load it.
class LoadedLibrary
{
public:
    // RTLD_NOW resolves every symbol at load, so a missing symbol fails here rather than on first
    // use. The handle is null on any failure, and dlerror() then holds the reason that the tests
    // print.
    LoadedLibrary() : m_handle(dlopen(kLibraryPath, RTLD_NOW | RTLD_LOCAL)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    // Destruction goes through unload(), so a handle already closed by an explicit unload() is not
    // closed a second time.
    ~LoadedLibrary() { unload(); }

    bool isLoaded() const { return m_handle != nullptr; }

    bool unload()
    {
        // Taking the handle out before closing makes a second call return true without calling
        // dlclose. dlclose only drops the library once no other handle in the process still holds
        // it.
        void* handle = std::exchange(m_handle, nullptr);
        return handle == nullptr || dlclose(handle) == 0;
    }

private:
    void* m_handle;
};

// One image's format as the icon directory states it. The defaulted comparison orders by width,
// then height, then depth, which is the order both sides are sorted into before they are compared.
struct Image
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    auto operator<=>(const Image&) const = default;

    // Lets gtest print a mismatch as 32x32x8 rather than as raw bytes.
    friend void PrintTo(const Image& image, std::ostream* out)
    {
        *out << image.width << "x" << image.height << "x" << image.bitsPerPixel;
    }
};

// One line of the table. Every number in its inclusive ranges gets the same image list, so {{1,
// 3}, {101, 109}} gives twelve groups.
struct TableRow
{
    std::vector<std::pair<int, int>> numberRanges;
    std::vector<Image> images;
};

// Group numbers and the images (width x height x bits per pixel) each of them holds.
const std::vector<TableRow> kIconTable = {
    {{{1, 3}, {101, 109}}, {{16, 16, 8}, {16, 16, 32}, {32, 32, 8}, {32, 32, 32}}},
    {{{110, 112}}, {{16, 16, 8}, {32, 32, 8}}},
    {{{113, 187}}, {{16, 16, 8}, {16, 16, 32}, {32, 32, 8}, {32, 32, 32}}},
    {{{188, 189}}, {{16, 16, 8}, {32, 32, 8}}},
    {{{190, 207}}, {{16, 16, 8}, {16, 16, 32}, {32, 32, 8}, {32, 32, 32}}},
    {{{208, 208}}, {{32, 29, 32}}},
    {{{209, 209}}, {{32, 26, 32}}},
    {{{210, 213}}, {{32, 32, 32}}},
    {{{214, 232}, {236, 236}, {239, 244}, {247, 248}, {251, 267}, {274, 280}},
     {{16, 16, 8},
      {16, 16, 32},
      {24, 24, 8},
      {24, 24, 32},
      {32, 32, 8},
      {32, 32, 32},
      {48, 48, 8},
      {48, 48, 32}}},
    {{{233, 235}, {249, 250}, {268, 273}}, {{32, 32, 32}}},
    {{{237, 238}, {245, 246}},
     {{16, 16, 8}, {16, 16, 32}, {24, 24, 32}, {32, 32, 8}, {32, 32, 32}, {48, 48, 32}}},
    {{{281, 282}}, {{16, 16, 8}, {32, 32, 8}, {64, 64, 8}}},
    {{{283, 283}}, {{16, 16, 8}, {16, 16, 24}, {32, 32, 8}, {32, 32, 24}, {48, 48, 24}}},
    {{{284, 284}}, {{16, 16, 8}, {32, 32, 8}}},
    {{{285, 285}}, {{16, 16, 8}, {32, 32, 8}, {32, 32, 32}, {48, 48, 8}, {48, 48, 32}}},
    {{{286, 287}, {291, 291}, {293, 293}}, {{16, 16, 8}, {16, 16, 32}, {32, 32, 8}, {32, 32, 32}}},
    {{{288, 290}}, {{16, 16, 32}, {32, 32, 32}}},
    {{{292, 292}}, {{32, 32, 24}}},
};

// Every group number with its images, sorted.
std::map<int, std::vector<Image>> expectedGroups()
{
    std::map<int, std::vector<Image>> groups;
    for (const TableRow& row : kIconTable) {
        for (const auto& [first, last] : row.numberRanges) {
            for (int number = first; number <= last; ++number) {
                // Each group takes its own sorted copy, so the comparison does not depend on the
                // order of a row. If a number appeared in two rows, emplace would keep the first
                // row's list.
                std::vector<Image> images = row.images;
                std::sort(images.begin(), images.end());
                groups.emplace(number, images);
            }
        }
    }
    return groups;
}

// A little-endian number of the file; 0 past its end.
quint32 littleEndian(const QByteArray& file, qsizetype at, int bytes)
{
    // An out-of-range read gives 0 instead of failing, so a truncated file shows up as mismatching
    // header fields. The same check also rejects negative offsets.
    if (at < 0 || at + bytes > file.size()) {
        return 0;
    }
    quint32 value = 0;
    // Builds the value from the most significant byte down: the bytes 34 12 give 0x1234.
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | quint8(file[at + i]);
    }
    return value;
}

int rowBytes(int width, int bitsPerPixel)
{
    // Row length in bytes, padded to a multiple of four. 32 pixels at 24 bits give (768 + 31) / 32
    // * 4 = 96, and a 16-pixel mask row at 1 bit gives 4.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Reads an icon file's directory and the bitmap header of each image, and lists what breaks the
// rules: every image an uncompressed device-independent bitmap of the directory's size and
// depth, with a palette of up to 256 colours only at 8 bits, followed by its AND mask.
struct IcoEntry
{
    // image is what the directory states and offset is where that image's bitmap starts. Both are
    // kept even for faulty entries, so later tests can still index them.
    Image image;
    quint32 offset = 0;
};

// Appends one entry per directory slot to entries, even when that slot is faulty, and returns no
// faults for a well-formed file. The two early returns leave entries empty.
std::vector<std::string> icoFaults(const QByteArray& file, std::vector<IcoEntry>& entries)
{
    std::vector<std::string> faults;
    const auto byte = [&](qsizetype at) { return int(littleEndian(file, at, 1)); };
    const auto word = [&](qsizetype at) { return quint16(littleEndian(file, at, 2)); };
    const auto dword = [&](qsizetype at) { return littleEndian(file, at, 4); };

    // The reserved word must be 0 and the type 1, which marks an icon rather than a cursor.
    if (file.size() < 6 || word(0) != 0 || word(2) != 1) {
        return {"not an icon file"};
    }
    const int count = word(4);
    // Each directory entry takes 16 bytes after the 6-byte header, so 3 images need at least 54
    // bytes.
    if (count == 0 || file.size() < 6 + 16 * count) {
        return {"directory cut short"};
    }

    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // A width or height byte of 0 stands for 256 in the icon format.
        const Image image{byte(entry) == 0 ? 256 : byte(entry),
                          byte(entry + 1) == 0 ? 256 : byte(entry + 1), word(entry + 6)};
        const std::string name = "image " + std::to_string(i) + ": ";
        // This fault is recorded, but the entry is still checked further.
        if (byte(entry + 2) != 0 || byte(entry + 3) != 0 || word(entry + 4) != 1) {
            faults.push_back(name + "colour count, reserved byte or planes wrong");
        }
        const quint32 bytes = dword(entry + 8);
        const quint32 offset = dword(entry + 12);
        entries.push_back({image, offset});
        // offset is compared with the size before the subtraction, so the subtraction cannot wrap.
        // bytes is then checked against the room left, because adding offset + bytes could
        // overflow 32 bits.
        if (bytes < 40 || offset > quint32(file.size()) || bytes > quint32(file.size()) - offset) {
            faults.push_back(name + "data outside the file");
            continue;
        }
        // The 40-byte header must repeat the directory's width and depth, with one plane and
        // compression 0 (uncompressed). Its height is twice the image height because colour rows
        // and mask rows are counted together.
        if (dword(offset) != 40 || qint32(dword(offset + 4)) != image.width ||
            qint32(dword(offset + 8)) != 2 * image.height || word(offset + 12) != 1 ||
            word(offset + 14) != image.bitsPerPixel || dword(offset + 16) != 0) {
            faults.push_back(name + "bitmap header does not match the directory");
            continue;
        }
        const quint32 coloursUsed = dword(offset + 32);
        quint32 paletteEntries = 0;
        if (image.bitsPerPixel == 8) {
            // An 8-bit image whose colours-used field is 0 carries the full 256-entry palette.
            paletteEntries = coloursUsed == 0 ? 256 : coloursUsed;
            if (paletteEntries > 256) {
                faults.push_back(name + "palette larger than 256 colours");
            }
        } else if (coloursUsed != 0) {
            faults.push_back(name + "palette on a direct-colour image");
        }
        // For 32x32x8 this is 40 + 4 * 256 + 32 * 32 + 4 * 32 = 2216 bytes, so any extra or
        // missing byte is a fault.
        const quint32 expectedBytes = 40 + 4 * paletteEntries +
                                      rowBytes(image.width, image.bitsPerPixel) * image.height +
                                      rowBytes(image.width, 1) * image.height;
        if (bytes != expectedBytes) {
            faults.push_back(name + "size is not header, palette, colour data and mask");
        }
    }
    return faults;
}

QByteArray resource(int number)
{
    QFile file(iconPath(number));
    // An absent resource yields an empty array, which icoFaults then reports as not an icon file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when any pixel is neither fully transparent nor fully opaque, which a 1-bit mask alone
// cannot produce.
bool hasPartialAlpha(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha > 0 && alpha < 255) {
                return true;
            }
        }
    }
    return false;
}

QStringList resourceRoot()
{
    // Top-level entries of the resource root, used to find which entry loading adds.
    return QDir(QStringLiteral(":/")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

TEST(TolvaneLoading, LoadingRegistersTheIconsAndUnloadingRemovesThem)
{
    // This test runs outside the TolvaneInventory fixture, whose suite keeps its own handle open.
    // While that handle is alive, dlclose could not drop the library and these existence checks
    // would not hold.
    ASSERT_FALSE(QFile::exists(iconPath(1)));

    LoadedLibrary library;
    ASSERT_TRUE(library.isLoaded()) << dlerror();
    EXPECT_TRUE(QFile::exists(iconPath(1)));
    EXPECT_TRUE(QFile::exists(iconPath(293)));

    ASSERT_TRUE(library.unload()) << dlerror();
    EXPECT_FALSE(QFile::exists(iconPath(1)));
    EXPECT_FALSE(QFile::exists(iconPath(293)));
    // The resource directory itself must be gone too, not just the files in it.
    EXPECT_FALSE(QDir(QStringLiteral(":/tolvane")).exists());

    // A second load must register the resources again.
    LoadedLibrary again;
    ASSERT_TRUE(again.isLoaded()) << dlerror();
    EXPECT_TRUE(QFile::exists(iconPath(1)));
}

class TolvaneInventory : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The root is captured before loading; otherwise the added-entries comparison would find
        // nothing added.
        rootBeforeLoading = resourceRoot();
        library = std::make_unique<LoadedLibrary>();
    }

    // Dropping the handle unloads the library after the suite's last test.
    static void TearDownTestSuite() { library.reset(); }

    // Each test stops at once if loading failed, instead of reporting every icon as missing.
    void SetUp() override { ASSERT_TRUE(library->isLoaded()) << kLibraryPath; }

    static inline std::unique_ptr<LoadedLibrary> library;
    static inline QStringList rootBeforeLoading;
};

TEST(TolvaneTable, HoldsTheDocumentedNumberOfGroupsAndImages)
{
    const std::map<int, std::vector<Image>> groups = expectedGroups();
    std::size_t images = 0;
    for (const auto& [number, groupImages] : groups) {
        images += groupImages.size();
    }

    // Pins the totals of the table alone, with no library involved, so an edited row that changes
    // the set fails here.
    EXPECT_EQ(groups.size(), 196u);
    EXPECT_EQ(images, 928u);
}

TEST_F(TolvaneInventory, RegistersExactlyOneIconFilePerGroupAndNothingElse)
{
    QStringList expected;
    for (const auto& [number, images] : expectedGroups()) {
        expected << QStringLiteral("%1.ico").arg(number);
    }
    expected.sort();

    // Hidden entries are listed too, so a stray hidden file also fails the comparison.
    QStringList registered = QDir(QStringLiteral(":/tolvane"))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    registered.sort();
    EXPECT_EQ(registered, expected);

    // removeOne drops one copy of each entry seen before loading, which leaves only what loading
    // added. Exactly the tolvane directory is allowed.
    QStringList added = resourceRoot();
    for (const QString& entry : rootBeforeLoading) {
        added.removeOne(entry);
    }
    EXPECT_EQ(added, QStringList{QStringLiteral("tolvane")});
}

TEST_F(TolvaneInventory, EveryGroupHoldsExactlyTheImagesOfItsRow)
{
    for (const auto& [number, expectedImages] : expectedGroups()) {
        std::vector<IcoEntry> entries;
        // Faults and images are checked for each group, so one bad group does not hide the report
        // for the rest.
        EXPECT_THAT(icoFaults(resource(number), entries), IsEmpty()) << "icon " << number;
        std::vector<Image> images;
        for (const IcoEntry& entry : entries) {
            images.push_back(entry.image);
        }
        std::sort(images.begin(), images.end());
        EXPECT_EQ(images, expectedImages) << "icon " << number;
    }
}

TEST_F(TolvaneInventory, EveryImageDecodesToAPictureOfItsSize)
{
    for (const auto& [number, expectedImages] : expectedGroups()) {
        const QByteArray file = resource(number);
        std::vector<IcoEntry> directory;
        // Faults are ignored here because EveryGroupHoldsExactlyTheImagesOfItsRow reports them;
        // the directory is read only for the image sizes.
        icoFaults(file, directory);

        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        // Qt's reader must count as many images as the directory lists, so that directory[i]
        // describes image i.
        ASSERT_EQ(reader.imageCount(), int(directory.size())) << "icon " << number;
        for (std::size_t i = 0; i < directory.size(); ++i) {
            ASSERT_TRUE(reader.jumpToImage(int(i)));
            const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
            const Image& format = directory[i].image;
            ASSERT_EQ(image.size(), QSize(format.width, format.height)) << "icon " << number;

            // Counting distinct opaque colours catches an image that decodes to one flat colour or
            // to nothing opaque.
            std::set<QRgb> opaqueColours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 255) {
                        opaqueColours.insert(image.pixel(x, y));
                    }
                }
            }
            EXPECT_GE(opaqueColours.size(), 2u)
                << "icon " << number << " image " << i << " is blank";
            // Only a 32-bit image carries an alpha channel; the others have just their mask.
            EXPECT_EQ(hasPartialAlpha(image), format.bitsPerPixel == 32)
                << "icon " << number << " image " << i;
        }
    }
}

TEST_F(TolvaneInventory, TwentyFourBitImagesMaskNothing)
{
    // Qt's reader ignores the mask of a 24-bit image: a masked pixel would show black.
    int checked = 0;
    for (const auto& [number, expectedImages] : expectedGroups()) {
        const QByteArray file = resource(number);
        std::vector<IcoEntry> directory;
        icoFaults(file, directory);
        for (const IcoEntry& entry : directory) {
            const Image& image = entry.image;
            if (image.bitsPerPixel != 24) {
                continue;
            }
            // A 24-bit image has no palette, so its mask starts right after the 40-byte header and
            // the height colour rows.
            const qsizetype mask = entry.offset + 40 + rowBytes(image.width, 24) * image.height;
            for (int row = 0; row < image.height; ++row) {
                for (int x = 0; x < image.width; ++x) {
                    const quint32 bits =
                        littleEndian(file, mask + row * rowBytes(image.width, 1) + x / 8, 1);
                    EXPECT_FALSE(bits & (0x80u >> (x % 8)))
                        << "icon " << number << " at " << x << "," << row;
                }
            }
            ++checked;
        }
    }
    // Groups 283 and 292 hold three and one 24-bit images, so a change to that set fails here.
    EXPECT_EQ(checked, 4);
}

TEST_F(TolvaneInventory, TheOddSizedLogosHoldOneImageEach)
{
    // 208 and 209 are the only non-square images in the table, and QIcon must report their exact
    // sizes.
    EXPECT_EQ(QIcon(iconPath(208)).availableSizes(), QList<QSize>{QSize(32, 29)});
    EXPECT_EQ(QIcon(iconPath(209)).availableSizes(), QList<QSize>{QSize(32, 26)});
}

TEST_F(TolvaneInventory, CallersGetTheDeepestImageOfTheSizeTheyAskFor)
{
    for (int size : {16, 32}) {
        // Group 2 holds 8-bit and 32-bit images at both 16 and 32, so partial alpha shows that the
        // 32-bit one was picked.
        const QImage image = QIcon(iconPath(2)).pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(hasPartialAlpha(image)) << "the 32-bit image of " << size;
    }
    // Group 110 holds only 8-bit images, so its pixmap can have no partial alpha.
    const QImage paletted = QIcon(iconPath(110)).pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(paletted.size(), QSize(32, 32));
    EXPECT_FALSE(hasPartialAlpha(paletted));
}

class TolvaneMissingNumbers : public TolvaneInventory, public testing::WithParamInterface<int>
{
};

TEST_P(TolvaneMissingNumbers, HaveNoIcon)
{
    EXPECT_FALSE(QFile::exists(iconPath(GetParam())));
    const QIcon icon(iconPath(GetParam()));
    EXPECT_THAT(icon.availableSizes(), IsEmpty());
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
}

// Numbers below, between and past the table's ranges: 4, 50 and 100 lie between 3 and 101, and 294
// and 1000 lie past 293.
INSTANTIATE_TEST_SUITE_P(OutsideTheSet, TolvaneMissingNumbers,
                         testing::Values(0, 4, 50, 100, 294, 1000));

} // namespace
