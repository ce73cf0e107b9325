/*
 * Tests CAppSettings against a temporary registry and a fixed screen: the defaults it takes from
 * the edition and the screen metrics, which values each edition stores, and when they are read and
 * written. A CAppSettings writes nothing until Load has read the registry; after that its
 * destructor writes every value of its edition, and SetDbPath writes the path at once. Load takes
 * over a former key when one exists, deletes it and fills the current key. Values of the wrong
 * type or out of range read as defaults, and each edition uses the registry of its own machine.
 */
#include "walletui/AppSettings.h"

#include "platform/Registry.h"
#include "platform/ScreenMetrics.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/ProgramFolder.h"

#include <functional>
#include <gtest/gtest.h>

using platform::Machine;
using platform::RegKey;
using platform::RegResult;
using platform::RegType;
using platform::RegValue;

namespace {

// The key both editions use below their current-user root; tests delete its last part from the
// parent so each case starts with no key.
const QString kSettingsKey = QStringLiteral("Software\\Delcora\\Vessik3");
// The former key whose values Load takes over and then deletes, while other keys beside it stay.
const QString kFormerKey = QStringLiteral("Software\\Stellmar\\Vessik3");

// Each edition has its own temporary current-user root: the device edition uses the device
// machine, the other edition the desktop one.
Machine MachineOf(Edition edition)
{
    return edition == Edition::Device ? Machine::Device : Machine::Desktop;
}

// Label for SCOPED_TRACE, so a failing case names its edition.
const char* NameOf(Edition edition)
{
    return edition == Edition::Device ? "device" : "desktop";
}

class AppSettingsTest : public ::testing::Test
{
protected:
    // Opens the key under the edition's root, creating it when absent; a failed create is only
    // reported by EXPECT and the key is still returned, so callers check the calls they then make
    // on it.
    static RegKey CreateKey(Edition edition, const QString& path)
    {
        RegKey key;
        EXPECT_EQ(key.create(TemporaryRegistry::CurrentUser(MachineOf(edition)), path),
                  RegResult::Ok);
        return key;
    }

    // Opens without creating, so false means neither Load nor a write has made the key.
    static bool KeyExists(Edition edition, const QString& path)
    {
        RegKey key;
        return key.open(TemporaryRegistry::CurrentUser(MachineOf(edition)), path) == RegResult::Ok;
    }

    // Returns the names in the order valueNames reports them, or an empty list when the key does
    // not exist; tests compare the list whole, so both the names and their order count.
    static QStringList ValueNames(Edition edition, const QString& path)
    {
        RegKey key;
        QStringList names;
        if (key.open(TemporaryRegistry::CurrentUser(MachineOf(edition)), path) == RegResult::Ok) {
            EXPECT_EQ(key.valueNames(names), RegResult::Ok);
        }
        return names;
    }

    // The icons folder a settings object starts with: the program folder joined directly to the
    // folder name, or the bare name when GetProgramFolder has no value.
    static QString DefaultIconsPath()
    {
        return GetProgramFolder().value_or(QString()) + QStringLiteral("Custom Icons");
    }

    // Gives each test the temporary roots that TemporaryRegistry::CurrentUser returns.
    TemporaryRegistry m_registry;
    // Screen for tests that install none of their own: 96 dpi both ways, small icons 16 pixels
    // wide.
    platform::FixedScreenMetrics m_screen{96, 96, 16};
    // Installs m_screen as the ScreenMetrics service while the fixture lives; declared after
    // m_screen, so it is destroyed first.
    platform::ScopedService<platform::ScreenMetrics> m_useScreen{m_screen};
};

// One screen, and the icon sizes and scales the settings must derive from it.
struct ScreenDefaultsCase
{
    Edition edition;
    int dpiX;
    int dpiY;
    int smallIconWidth;
    // Expected value of both CardsViewSmallIcons and IsHighResolution.
    bool smallIcons;
    // Expected small icon width and height alike; large icons stay 32 in every case.
    int smallIconSize;
    int scaleX;
    int scaleY;
};

TEST_F(AppSettingsTest, DefaultsFollowTheEditionAndTheScreen)
{
    // The device scales each axis in whole steps: 131 dpi horizontally still gives 1 while 192
    // gives 2, and the desktop stays at 1 even at 192 dpi. A 24-pixel system small icon turns on
    // high resolution and gives 32-pixel small icons, while 16 pixels keeps them at 16.
    const ScreenDefaultsCase cases[] = {
        {Edition::Desktop, 96, 96, 16, false, 16, 1, 1},
        {Edition::Desktop, 192, 192, 32, true, 32, 1, 1},
        {Edition::Device, 96, 96, 16, false, 16, 1, 1},
        {Edition::Device, 128, 128, 16, false, 16, 1, 1},
        {Edition::Device, 192, 192, 32, true, 32, 2, 2},
        {Edition::Device, 131, 192, 24, true, 32, 1, 2},
    };
    for (const ScreenDefaultsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.edition) << " at " << c.dpiX << "x" << c.dpiY
                                        << " dpi, small icons " << c.smallIconWidth);
        // Installed inside the loop, so this case's screen replaces the fixture's while the
        // CAppSettings below is built; the values are checked straight after construction, with no
        // Load.
        platform::FixedScreenMetrics screen(c.dpiX, c.dpiY, c.smallIconWidth);
        platform::ScopedService<platform::ScreenMetrics> useScreen(screen);
        const CAppSettings settings(c.edition);

        EXPECT_EQ(settings.GetEdition(), c.edition);
        EXPECT_EQ(settings.CardsViewSmallIcons, c.smallIcons);
        EXPECT_EQ(settings.IsHighResolution(), c.smallIcons);
        EXPECT_EQ(settings.SmallIconWidth, c.smallIconSize);
        EXPECT_EQ(settings.SmallIconHeight, c.smallIconSize);
        EXPECT_EQ(settings.LargeIconWidth, 32);
        EXPECT_EQ(settings.LargeIconHeight, 32);
        EXPECT_EQ(settings.ScreenScaleX, c.scaleX);
        EXPECT_EQ(settings.ScreenScaleY, c.scaleY);
    }
}

TEST_F(AppSettingsTest, DefaultsOfTheOptions)
{
    // Both editions share these defaults, including the fields only the other edition stores.
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        SCOPED_TRACE(NameOf(edition));
        const CAppSettings settings(edition);
        EXPECT_TRUE(settings.AutoAcceptPassword);
        EXPECT_FALSE(settings.AutoUnmaskPasswords);
        EXPECT_TRUE(settings.AutoShutdown);
        EXPECT_EQ(settings.MaxIdleMinutes, 10);
        EXPECT_EQ(settings.MaxRecentCards, 10);
        EXPECT_TRUE(settings.DbPath.isEmpty());
        // IconsPath starts as the folder below the program folder, not as an empty string.
        EXPECT_EQ(settings.IconsPath, DefaultIconsPath());
        EXPECT_EQ(settings.StartupType, 1);
        EXPECT_TRUE(settings.IsCE5);
        EXPECT_EQ(settings.LastView, 1);
        EXPECT_EQ(settings.TextSize, 2u);
        EXPECT_EQ(settings.NavigatorWidth, 230u);
        EXPECT_EQ(settings.CardsViewWidth, 350u);
        EXPECT_EQ(settings.DetailsViewHeight, 400u);
        EXPECT_EQ(settings.NavigatorExpandedCount, 2);
        EXPECT_FALSE(settings.TemplatesViewSmallIcons);
    }
}

TEST_F(AppSettingsTest, FirstStartKeepsTheDefaultsAndWritesEveryValueOfTheEditionAtExit)
{
    // Values both editions store, in the order the key must list them once the destructor has
    // written them.
    const QStringList common = {QStringLiteral("DbPath"),
                                QStringLiteral("IconsPath"),
                                QStringLiteral("AutoAcceptPassword"),
                                QStringLiteral("AutoUnmaskPasswords"),
                                QStringLiteral("StartupType"),
                                QStringLiteral("AutoShutdown"),
                                QStringLiteral("MaxIdleMinutes"),
                                QStringLiteral("MaxRecentCards"),
                                QStringLiteral("CardsViewSmallIcons")};
    // Each edition adds its own values after the common ones: the device writes no pane sizes, the
    // desktop no LastView or TextSize.
    const struct
    {
        Edition edition;
        QStringList names;
    } cases[] = {
        {Edition::Device,
         common + QStringList{QStringLiteral("LastView"), QStringLiteral("TextSize")}},
        {Edition::Desktop,
         common + QStringList{QStringLiteral("NavigatorWidth"), QStringLiteral("CardsViewWidth"),
                              QStringLiteral("DetailsViewHeight"),
                              QStringLiteral("NavigatorExpandedCount"),
                              QStringLiteral("TemplatesViewSmallIcons")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.edition));
        {
            // Scoped so the destructor runs, and writes, before the key is examined.
            CAppSettings settings(c.edition);
            settings.Load();
            EXPECT_EQ(settings.MaxIdleMinutes, 10);
            EXPECT_EQ(settings.IconsPath, DefaultIconsPath());
            // Load on an empty registry keeps the defaults and creates no key; the key appears
            // only once the settings are destroyed.
            EXPECT_FALSE(KeyExists(c.edition, kSettingsKey));
        }
        // Every value of the edition is written, although none differs from its default.
        EXPECT_EQ(ValueNames(c.edition, kSettingsKey), c.names);

        RegKey key = CreateKey(c.edition, kSettingsKey);
        RegValue path;
        ASSERT_EQ(key.queryValue(QStringLiteral("IconsPath"), path), RegResult::Ok);
        EXPECT_EQ(path.type, RegType::Sz);
        // A string value holds UTF-16 code units and a terminating zero: a 20-character path takes
        // 2 * 20 + 2 = 42 bytes.
        EXPECT_EQ(path.data.size(), 2 * DefaultIconsPath().size() + 2);
        RegValue minutes;
        ASSERT_EQ(key.queryValue(QStringLiteral("MaxIdleMinutes"), minutes), RegResult::Ok);
        // Numbers are written as DWORD values, as MaxIdleMinutes shows.
        EXPECT_EQ(minutes.type, RegType::Dword);
    }
}

TEST_F(AppSettingsTest, EachEditionKeepsItsSettingsInTheRegistryOfItsMachine)
{
    {
        // Loaded and changed but never saved explicitly; the destructor's write lands in the
        // device root only.
        CAppSettings device(Edition::Device);
        device.Load();
        device.DbPath = QStringLiteral("\\My Documents\\Device.vk2");
    }
    EXPECT_TRUE(KeyExists(Edition::Device, kSettingsKey));
    EXPECT_FALSE(KeyExists(Edition::Desktop, kSettingsKey));

    CAppSettings desktop(Edition::Desktop);
    desktop.Load();
    // The desktop root has no key, so the desktop settings keep the empty default path.
    EXPECT_TRUE(desktop.DbPath.isEmpty());
}

// Every stored value set away from its default.
void ChangeEveryStoredValue(CAppSettings& settings)
{
    settings.DbPath = QStringLiteral("/home/user/Wallets/Private.vk2");
    settings.IconsPath = QStringLiteral("/home/user/Icons");
    settings.AutoAcceptPassword = false;
    settings.AutoUnmaskPasswords = true;
    settings.StartupType = 2;
    settings.AutoShutdown = false;
    settings.MaxIdleMinutes = 45;
    settings.MaxRecentCards = 25;
    settings.CardsViewSmallIcons = true;
    settings.LastView = 2;
    settings.TextSize = 3;
    settings.NavigatorWidth = 310;
    // Zero, and a number above the signed 32-bit range, must survive the round trip as well.
    settings.CardsViewWidth = 0;
    settings.DetailsViewHeight = 4000000000u;
    settings.NavigatorExpandedCount = 3;
    settings.TemplatesViewSmallIcons = true;
}

TEST_F(AppSettingsTest, SavedValuesLoadBackUnchanged)
{
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        SCOPED_TRACE(NameOf(edition));
        {
            // Load comes first: without it the destructor would write nothing and the next object
            // would read defaults.
            CAppSettings saved(edition);
            saved.Load();
            ChangeEveryStoredValue(saved);
        }
        CAppSettings loaded(edition);
        loaded.Load();
        EXPECT_EQ(loaded.DbPath, QStringLiteral("/home/user/Wallets/Private.vk2"));
        EXPECT_EQ(loaded.IconsPath, QStringLiteral("/home/user/Icons"));
        EXPECT_FALSE(loaded.AutoAcceptPassword);
        EXPECT_TRUE(loaded.AutoUnmaskPasswords);
        EXPECT_EQ(loaded.StartupType, 2);
        EXPECT_FALSE(loaded.AutoShutdown);
        EXPECT_EQ(loaded.MaxIdleMinutes, 45);
        EXPECT_EQ(loaded.MaxRecentCards, 25);
        EXPECT_TRUE(loaded.CardsViewSmallIcons);
        // A value the edition does not store comes back as its default: 230 for the device's
        // NavigatorWidth, 1 for the desktop's LastView.
        if (edition == Edition::Device) {
            EXPECT_EQ(loaded.LastView, 2);
            EXPECT_EQ(loaded.TextSize, 3u);
            EXPECT_EQ(loaded.NavigatorWidth, 230u);
        } else {
            EXPECT_EQ(loaded.NavigatorWidth, 310u);
            EXPECT_EQ(loaded.CardsViewWidth, 0u);
            EXPECT_EQ(loaded.DetailsViewHeight, 4000000000u);
            EXPECT_EQ(loaded.NavigatorExpandedCount, 3);
            EXPECT_TRUE(loaded.TemplatesViewSmallIcons);
            EXPECT_EQ(loaded.LastView, 1);
        }
    }
}

TEST_F(AppSettingsTest, SetDbPathWritesThePathAlone)
{
    CAppSettings settings(Edition::Desktop);
    settings.Load();
    // Changed but not saved, to show SetDbPath does not write the other values too.
    settings.MaxRecentCards = 3;
    settings.SetDbPath(QStringLiteral("/home/user/New.vk2"));

    EXPECT_EQ(settings.DbPath, QStringLiteral("/home/user/New.vk2"));
    // Only DbPath exists while the settings object is still alive, so SetDbPath wrote at once and
    // wrote nothing else.
    EXPECT_EQ(ValueNames(Edition::Desktop, kSettingsKey), QStringList{QStringLiteral("DbPath")});
    QString stored;
    ASSERT_EQ(
        CreateKey(Edition::Desktop, kSettingsKey).queryString(QStringLiteral("DbPath"), stored),
        RegResult::Ok);
    EXPECT_EQ(stored, QStringLiteral("/home/user/New.vk2"));
}

// Settings that never read what the user stored would put their defaults in its place.
TEST_F(AppSettingsTest, SettingsThatWereNeverLoadedWriteNothing)
{
    // The three ways a never-loaded object could reach the registry: its destructor, Save and
    // SetDbPath.
    const struct
    {
        const char* what;
        std::function<void(CAppSettings&)> use;
    } cases[] = {
        {"destroyed", [](CAppSettings&) {}},
        {"saved", [](CAppSettings& s) { s.Save(); }},
        {"given a wallet path", [](CAppSettings& s) { s.SetDbPath(QStringLiteral("/w/x.vk2")); }},
    };
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(edition)) + ", " + c.what);
            // Seeds a stored value different from both the default and the in-memory change, so
            // any write would show.
            ASSERT_EQ(
                CreateKey(edition, kSettingsKey).setDword(QStringLiteral("MaxIdleMinutes"), 5),
                RegResult::Ok);
            {
                CAppSettings settings(edition);
                // An in-memory change that must not reach the registry.
                settings.MaxIdleMinutes = 30;
                c.use(settings);
                EXPECT_FALSE(settings.IsLoaded());
            }
            // No value was added, and the seeded 5 is untouched.
            EXPECT_EQ(ValueNames(edition, kSettingsKey),
                      QStringList{QStringLiteral("MaxIdleMinutes")});
            quint32 minutes = 0;
            ASSERT_EQ(CreateKey(edition, kSettingsKey)
                          .queryDword(QStringLiteral("MaxIdleMinutes"), minutes),
                      RegResult::Ok);
            EXPECT_EQ(minutes, 5u);
            // Removes the key, so the next case starts with only its own seed.
            ASSERT_EQ(CreateKey(edition, QStringLiteral("Software\\Delcora"))
                          .deleteTree(QStringLiteral("Vessik3")),
                      RegResult::Ok);
        }
    }
}

TEST_F(AppSettingsTest, TheDefaultSettingsAreTheEditionsAndNeverWrite)
{
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        SCOPED_TRACE(NameOf(edition));
        // Makes edition the one CAppSettings::current gives its default instance while this scope
        // lives.
        const ScopedEdition current(edition);
        // With no settings installed, current() is the shared default instance, of the scoped
        // edition and never loaded.
        CAppSettings& defaults = CAppSettings::current();
        EXPECT_EQ(&defaults, &CAppSettings::defaultInstance());
        EXPECT_EQ(defaults.GetEdition(), edition);
        EXPECT_FALSE(defaults.IsLoaded());
        // Neither call writes, because the default instance is never loaded.
        defaults.Save();
        defaults.SetDbPath(QString());
        EXPECT_FALSE(KeyExists(edition, kSettingsKey));

        CAppSettings installed(edition);
        {
            // Installs the local settings as current for the block; the default instance is
            // current again when it ends.
            const ScopedAppSettings scope(installed);
            EXPECT_EQ(&CAppSettings::current(), &installed);
        }
        EXPECT_EQ(&CAppSettings::current(), &defaults);
    }
}

// A raw value written under the settings key, and what a loaded desktop settings object must then
// hold.
struct StoredValueCase
{
    const char* what;
    std::function<void(RegKey&)> store;
    std::function<void(const CAppSettings&)> expect;
};

TEST_F(AppSettingsTest, StoredValuesOutOfRangeOrOfTheWrongTypeReadAsTheDefault)
{
    // longPath has kMaxPath characters, a slash and kMaxPath - 1 letters, and longestPath is one
    // shorter; the cases show the shorter one reads back whole and the longer one reads as an
    // empty path.
    const QString longPath = QLatin1Char('/') + QString(kMaxPath - 1, QLatin1Char('p'));
    const QString longestPath = longPath.left(kMaxPath - 1);
    const StoredValueCase cases[] = {
        {"minutes keep their low 16 bits",
         [](RegKey& k) {
             // 65546 is 0x1000A, whose low 16 bits are 10, the same number as the default.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxIdleMinutes"), 65546), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 10); }},
        {"minutes of 0 mean no shutdown",
         [](RegKey& k) {
             ASSERT_EQ(k.setDword(QStringLiteral("MaxIdleMinutes"), 0), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 0); }},
        {"minutes beyond the options' range are taken",
         [](RegKey& k) {
             // 32767, the largest positive 16-bit value, is kept as stored.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxIdleMinutes"), 32767), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 32767); }},
        {"negative minutes",
         [](RegKey& k) {
             // 0xFFFFFFFF is -1 as a signed number, so the default 10 is read.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxIdleMinutes"), 0xFFFFFFFFu), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 10); }},
        {"minutes negative in their low 16 bits",
         [](RegKey& k) {
             // 0x0001FFFF is positive as a DWORD, but its low 16 bits 0xFFFF are -1 as a signed
             // 16-bit value, so the default is read.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxIdleMinutes"), 0x0001FFFFu), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 10); }},
        {"negative recent cards",
         [](RegKey& k) {
             // 0xFFFFFFFB is -5 as a signed DWORD; the default 10 is read.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxRecentCards"), 0xFFFFFFFBu), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxRecentCards, 10); }},
        {"no recent cards",
         [](RegKey& k) {
             // Zero is a valid count and is kept.
             ASSERT_EQ(k.setDword(QStringLiteral("MaxRecentCards"), 0), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxRecentCards, 0); }},
        {"negative expanded navigator pages",
         [](RegKey& k) {
             ASSERT_EQ(k.setDword(QStringLiteral("NavigatorExpandedCount"), 0xFFFFFFFFu),
                       RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.NavigatorExpandedCount, 2); }},
        {"a number stored as text",
         [](RegKey& k) {
             // A string of digits is not parsed; only DWORD values count as numbers.
             ASSERT_EQ(k.setString(QStringLiteral("MaxIdleMinutes"), u"15"), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.MaxIdleMinutes, 10); }},
        {"a number stored as binary",
         [](RegKey& k) {
             // Four zero bytes would read as off if taken as a DWORD; as binary they are ignored
             // and the default, on, stays.
             ASSERT_EQ(k.setBinary(QStringLiteral("AutoShutdown"), QByteArray(4, '\0')),
                       RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_TRUE(s.AutoShutdown); }},
        {"any non-zero flag is on",
         [](RegKey& k) {
             // Flags test for non-zero, not for exactly 1.
             ASSERT_EQ(k.setDword(QStringLiteral("AutoUnmaskPasswords"), 7), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_TRUE(s.AutoUnmaskPasswords); }},
        {"a start view outside the list is kept for the views to fall back",
         [](RegKey& k) { ASSERT_EQ(k.setDword(QStringLiteral("StartupType"), 7), RegResult::Ok); },
         [](const CAppSettings& s) { EXPECT_EQ(s.StartupType, 7); }},
        {"a path stored as a number",
         [](RegKey& k) { ASSERT_EQ(k.setDword(QStringLiteral("DbPath"), 1), RegResult::Ok); },
         [](const CAppSettings& s) { EXPECT_TRUE(s.DbPath.isEmpty()); }},
        {"a path as expandable text",
         [](RegKey& k) {
             // Expandable text is read like plain text, and the percent reference stays
             // unexpanded.
             ASSERT_EQ(k.setString(QStringLiteral("DbPath"), u"/w/%USER%.vk2", RegType::ExpandSz),
                       RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.DbPath, QStringLiteral("/w/%USER%.vk2")); }},
        {"a path ends at its first zero",
         [](RegKey& k) {
             // The explicit length of 13 stores the zero and the text after it inside the value;
             // reading stops at the zero.
             ASSERT_EQ(k.setString(QStringLiteral("DbPath"), QStringView(u"/w/a.vk2\0junk", 13)),
                       RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_EQ(s.DbPath, QStringLiteral("/w/a.vk2")); }},
        {"the longest path that fits",
         [&](RegKey& k) {
             ASSERT_EQ(k.setString(QStringLiteral("DbPath"), longestPath), RegResult::Ok);
         },
         [&](const CAppSettings& s) { EXPECT_EQ(s.DbPath, longestPath); }},
        {"a path too long for the buffer",
         [&](RegKey& k) {
             ASSERT_EQ(k.setString(QStringLiteral("DbPath"), longPath), RegResult::Ok);
         },
         [](const CAppSettings& s) { EXPECT_TRUE(s.DbPath.isEmpty()); }},
    };
    for (const StoredValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The block ends this RegKey before Load opens the same key.
            RegKey key = CreateKey(Edition::Desktop, kSettingsKey);
            c.store(key);
        }
        {
            // Scoped so its destructor writes back before the key is deleted below.
            CAppSettings settings(Edition::Desktop);
            settings.Load();
            c.expect(settings);
        }
        // Deleting the tree from the parent leaves the next case no settings key.
        RegKey parent = CreateKey(Edition::Desktop, QStringLiteral("Software\\Delcora"));
        ASSERT_EQ(parent.deleteTree(QStringLiteral("Vessik3")), RegResult::Ok);
    }
}

// The number of the mode the settings' helper names, -1 for none.
int StartupNamed(const CAppSettings& s)
{
    for (const StartupView view :
         {StartupView::Categories, StartupView::RecentCards, StartupView::FavoriteCards}) {
        if (s.StartsWith(view)) {
            return static_cast<int>(view);
        }
    }
    return -1;
}

// The number of the shown form the settings report, -1 for none.
int FormNamed(const CAppSettings& s)
{
    for (const ShownForm form : {ShownForm::Tree, ShownForm::List}) {
        if (s.LastShown(form)) {
            return static_cast<int>(form);
        }
    }
    return -1;
}

// The number of the device text size the settings report, -1 for none.
int TextSizeNamed(const CAppSettings& s)
{
    for (const DeviceTextSize size : {DeviceTextSize::System, DeviceTextSize::Small,
                                      DeviceTextSize::Medium, DeviceTextSize::Large}) {
        if (s.HasTextSize(size)) {
            return static_cast<int>(size);
        }
    }
    return -1;
}

TEST_F(AppSettingsTest, StoredModesAreNamedAndAnyOtherNumberIsKeptAndWrittenBack)
{
    const struct
    {
        const char* value;
        quint32 stored;
        int (*named)(const CAppSettings&);
        int expectedName;
    } cases[] = {
        {"StartupType", 2, StartupNamed, 2}, {"StartupType", 7, StartupNamed, -1},
        {"LastView", 2, FormNamed, 2},       {"LastView", 5, FormNamed, -1},
        {"LastView", 0, FormNamed, -1},      {"TextSize", 0, TextSizeNamed, 0},
        {"TextSize", 3, TextSizeNamed, 3},   {"TextSize", 7, TextSizeNamed, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.stored);
        const QString name = QString::fromLatin1(c.value);
        // Written to the device root, since LastView and TextSize are device values.
        ASSERT_EQ(CreateKey(Edition::Device, kSettingsKey).setDword(name, c.stored), RegResult::Ok);
        {
            CAppSettings settings(Edition::Device);
            settings.Load();
            EXPECT_EQ(c.named(settings), c.expectedName);
        }
        quint32 written = 0;
        ASSERT_EQ(CreateKey(Edition::Device, kSettingsKey).queryDword(name, written),
                  RegResult::Ok);
        // The destructor wrote back the number as stored, whether named or not.
        EXPECT_EQ(written, c.stored);
    }
}

TEST_F(AppSettingsTest, TheFormerMakersSettingsAreTakenOverOnce)
{
    {
        // The former key holds four values and has a sibling key, to show that Load removes only
        // the former settings key.
        RegKey former = CreateKey(Edition::Desktop, kFormerKey);
        ASSERT_EQ(former.setString(QStringLiteral("DbPath"), u"/home/user/Old.vk2"), RegResult::Ok);
        ASSERT_EQ(former.setString(QStringLiteral("IconsPath"), u"/home/user/OldIcons"),
                  RegResult::Ok);
        ASSERT_EQ(former.setDword(QStringLiteral("MaxIdleMinutes"), 20), RegResult::Ok);
        ASSERT_EQ(former.setDword(QStringLiteral("NavigatorWidth"), 180), RegResult::Ok);
        CreateKey(Edition::Desktop, QStringLiteral("Software\\Stellmar\\Other"));
    }
    {
        CAppSettings settings(Edition::Desktop);
        settings.Load();
        EXPECT_EQ(settings.DbPath, QStringLiteral("/home/user/Old.vk2"));
        // IconsPath is not taken over from the former key; the default stays.
        EXPECT_EQ(settings.IconsPath, DefaultIconsPath());
        EXPECT_EQ(settings.MaxIdleMinutes, 20);
        EXPECT_EQ(settings.NavigatorWidth, 180u);

        // Load deleted the former key and left its sibling.
        EXPECT_FALSE(KeyExists(Edition::Desktop, kFormerKey));
        EXPECT_TRUE(KeyExists(Edition::Desktop, QStringLiteral("Software\\Stellmar\\Other")));
        // Checked while settings is still alive, so Load itself wrote the taken-over values into
        // the current key.
        RegKey current = CreateKey(Edition::Desktop, kSettingsKey);
        quint32 minutes = 0;
        EXPECT_EQ(current.queryDword(QStringLiteral("MaxIdleMinutes"), minutes), RegResult::Ok);
        EXPECT_EQ(minutes, 20u);
        QString icons;
        ASSERT_EQ(current.queryString(QStringLiteral("IconsPath"), icons), RegResult::Ok);
        // The current key gets the default icons path, not the former one.
        EXPECT_EQ(icons, DefaultIconsPath());
    }

    // The next start reads the current key only.
    ASSERT_EQ(
        CreateKey(Edition::Desktop, kSettingsKey).setDword(QStringLiteral("MaxIdleMinutes"), 30),
        RegResult::Ok);
    // The former key is gone, so this Load reads the 30 just written to the current key.
    CAppSettings next(Edition::Desktop);
    next.Load();
    EXPECT_EQ(next.MaxIdleMinutes, 30);
}

TEST_F(AppSettingsTest, TheFormerMakersSettingsWinOverTheCurrentOnes)
{
    {
        // The current key holds values of its own, among them a different TextSize.
        RegKey current = CreateKey(Edition::Device, kSettingsKey);
        ASSERT_EQ(current.setDword(QStringLiteral("TextSize"), 1), RegResult::Ok);
        ASSERT_EQ(current.setDword(QStringLiteral("LastView"), 2), RegResult::Ok);
        ASSERT_EQ(current.setString(QStringLiteral("IconsPath"), u"\\Icons"), RegResult::Ok);
        ASSERT_EQ(CreateKey(Edition::Device, kFormerKey).setDword(QStringLiteral("TextSize"), 3),
                  RegResult::Ok);
    }
    CAppSettings settings(Edition::Device);
    settings.Load();
    // The former key's TextSize wins.
    EXPECT_EQ(settings.TextSize, 3u);
    // While a former key exists the current key is not read at all: its LastView 2 and IconsPath
    // give way to the defaults.
    EXPECT_EQ(settings.LastView, 1);
    EXPECT_EQ(settings.IconsPath, DefaultIconsPath());
    EXPECT_FALSE(KeyExists(Edition::Device, kFormerKey));
}

} // namespace
