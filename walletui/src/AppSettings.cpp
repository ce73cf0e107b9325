/*
 * Keeps the program's settings in the current user's registry of the edition's machine. The
 * constructor sets defaults from the screen; Load then reads the former settings key when it still
 * exists, otherwise the current one, and fills the paths and every number the edition stores from
 * the table. A migration writes everything to the current key and only then removes the former
 * subkey. Save, which the destructor also calls, writes nothing until Load has run, so a
 * never-loaded instance never overwrites stored values.
 */
#include "walletui/AppSettings.h"

#include "platform/ScreenMetrics.h"
#include "walletui/ProgramFolder.h"

#include <type_traits>
#include <variant>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;
using platform::RegRoot;

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Delcora\\Vessik3");
const QString kFormerMakerKey = QStringLiteral("Software\\Stellmar");
const QString kFormerSettingsSubkey = QStringLiteral("Vessik3");
// Kept as maker key plus subkey, because a migration deletes the subkey's tree under the maker key
// and leaves the maker key in place.
const QString kFormerSettingsKey = kFormerMakerKey + QLatin1Char('\\') + kFormerSettingsSubkey;
const QString kDbPathValue = QStringLiteral("DbPath");
const QString kIconsPathValue = QStringLiteral("IconsPath");
const QString kCustomIconsFolder = QStringLiteral("Custom Icons");

constexpr qint16 kNormalSmallIconSize = 16;
constexpr qint16 kHighResolutionSmallIconSize = 32;
// The device's layout scale is the logical dpi rounded to the nearest multiple of this: 144 dpi
// gives (144 + 48) / 96 = 2, and 120 dpi gives 168 / 96 = 1.
constexpr int kBaseDpi = 96;

// Which edition reads and writes a number; in the other edition the field keeps its default and is
// never written.
enum class StoredBy
{
    BothEditions,
    DeviceOnly,
    DesktopOnly,
};

using NumberField = std::variant<bool CAppSettings::*, qint16 CAppSettings::*,
                                 qint32 CAppSettings::*, quint32 CAppSettings::*>;

// A setting stored as a REG_DWORD.
struct NumberValue
{
    // A view of a u"" literal, so the name lives as long as the program.
    QStringView name;
    StoredBy storedBy;
    // A pointer to the settings member; std::visit picks the conversion from the member's type.
    NumberField field;
    // A count: a negative number means nothing, and the field keeps its default.
    bool isCount = false;
};

// In the order in which the values are written and read, after the two paths.
const NumberValue kNumberValues[] = {
    {u"AutoAcceptPassword", StoredBy::BothEditions, &CAppSettings::AutoAcceptPassword},
    {u"AutoUnmaskPasswords", StoredBy::BothEditions, &CAppSettings::AutoUnmaskPasswords},
    {u"StartupType", StoredBy::BothEditions, &CAppSettings::StartupType},
    {u"AutoShutdown", StoredBy::BothEditions, &CAppSettings::AutoShutdown},
    {u"MaxIdleMinutes", StoredBy::BothEditions, &CAppSettings::MaxIdleMinutes, true},
    {u"MaxRecentCards", StoredBy::BothEditions, &CAppSettings::MaxRecentCards, true},
    {u"CardsViewSmallIcons", StoredBy::BothEditions, &CAppSettings::CardsViewSmallIcons},
    {u"LastView", StoredBy::DeviceOnly, &CAppSettings::LastView},
    {u"TextSize", StoredBy::DeviceOnly, &CAppSettings::TextSize},
    {u"NavigatorWidth", StoredBy::DesktopOnly, &CAppSettings::NavigatorWidth},
    {u"CardsViewWidth", StoredBy::DesktopOnly, &CAppSettings::CardsViewWidth},
    {u"DetailsViewHeight", StoredBy::DesktopOnly, &CAppSettings::DetailsViewHeight},
    {u"NavigatorExpandedCount", StoredBy::DesktopOnly, &CAppSettings::NavigatorExpandedCount, true},
    {u"TemplatesViewSmallIcons", StoredBy::DesktopOnly, &CAppSettings::TemplatesViewSmallIcons},
};

bool IsStoredBy(const NumberValue& value, Edition edition)
{
    switch (value.storedBy) {
    case StoredBy::BothEditions:
        return true;
    case StoredBy::DeviceOnly:
        return edition == Edition::Device;
    case StoredBy::DesktopOnly:
        return edition == Edition::Desktop;
    }
    // Only reached for a value outside the enum.
    return false;
}

// The field's value as its REG_DWORD: 16-bit numbers sign-extended.
template <typename T>
quint32 ToDword(T number)
{
    if constexpr (std::is_same_v<T, bool>) {
        return number ? 1 : 0;
    } else {
        // Going through qint32 sign-extends a 16-bit value, so qint16 -1 is stored as 0xFFFFFFFF.
        return static_cast<quint32>(static_cast<qint32>(number));
    }
}

// A REG_DWORD as the field's type: 16-bit fields take the low 16 bits.
template <typename T>
T FromDword(quint32 stored)
{
    if constexpr (std::is_same_v<T, bool>) {
        return stored != 0;
    } else {
        // Plain truncation: 0xFFFFFFFF read into a qint16 gives -1 again, and 0x12345 gives
        // 0x2345.
        return static_cast<T>(stored);
    }
}

void ReadNumber(const RegKey& key, const NumberValue& value, CAppSettings& settings)
{
    quint32 stored = 0;
    // A missing or unreadable value leaves the field at its default.
    if (key.queryDword(value.name, stored) != RegResult::Ok) {
        return;
    }
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(settings.*member)>;
            const T number = FromDword<T>(stored);
            // Only signed fields can hold a negative count, so unsigned ones skip the check.
            if constexpr (std::is_signed_v<T>) {
                if (value.isCount && number < 0) {
                    return;
                }
            }
            settings.*member = number;
        },
        value.field);
}

bool WriteNumber(RegKey& key, const NumberValue& value, const CAppSettings& settings)
{
    const quint32 stored =
        std::visit([&](auto member) { return ToDword(settings.*member); }, value.field);
    return key.setDword(value.name, stored) == RegResult::Ok;
}

// A path value that fits a buffer of kMaxPath characters with its terminating zero; a
// missing, wrong-typed or longer value leaves the field as it was.
void ReadPath(const RegKey& key, const QString& name, QString& path)
{
    platform::RegValue stored;
    QString text;
    // The raw size is in bytes and is checked before the text is read: kMaxPath UTF-16 units
    // including the zero pass, one more does not.
    if (key.queryValue(name, stored) != RegResult::Ok ||
        stored.data.size() > qsizetype{kMaxPath} * qsizetype{sizeof(char16_t)} ||
        key.queryString(name, text) != RegResult::Ok) {
        return;
    }
    path = text;
}

[[nodiscard]] RegResult CreateSettingsKey(Edition edition, RegKey& key)
{
    // Opens the current key read-write, creating it when missing.
    return key.create(EditionRegistry(edition).root(RegRoot::CurrentUser), kSettingsKey,
                      RegAccess::ReadWrite);
}

} // namespace

platform::Registry EditionRegistry(Edition edition)
{
    // The device edition works on the device machine's registry and every other edition on the
    // desktop's.
    return platform::Registry::forMachine(edition == Edition::Device ? platform::Machine::Device
                                                                     : platform::Machine::Desktop);
}

CAppSettings::CAppSettings(Edition edition) : m_edition(edition)
{
    const platform::ScreenMetrics& screen = platform::ScreenMetrics::current();
    // A system small icon wider than 16 pixels switches to 32-pixel icons and turns small icons on
    // in the cards view by default.
    const bool highResolution = screen.smallIconWidth() > kNormalSmallIconSize;
    CardsViewSmallIcons = highResolution;
    SmallIconWidth = highResolution ? kHighResolutionSmallIconSize : kNormalSmallIconSize;
    SmallIconHeight = SmallIconWidth;
    // Only the device edition derives its scale from the dpi; the desktop keeps the fields'
    // defaults.
    if (edition == Edition::Device) {
        ScreenScaleX = static_cast<qint16>((screen.logicalDpiX() + kBaseDpi / 2) / kBaseDpi);
        ScreenScaleY = static_cast<qint16>((screen.logicalDpiY() + kBaseDpi / 2) / kBaseDpi);
    }
    if (const std::optional<QString> programFolder = GetProgramFolder()) {
        // The folder name is appended to the program folder exactly as GetProgramFolder returns
        // it; without a program folder IconsPath keeps its default.
        IconsPath = *programFolder + kCustomIconsFolder;
    }
}

CAppSettings::~CAppSettings()
{
    Save();
}

CAppSettings& CAppSettings::defaultInstance()
{
    // One instance per edition, created on first use; each call returns the one for the edition
    // current at that moment.
    static CAppSettings device(Edition::Device);
    static CAppSettings desktop(Edition::Desktop);
    return CurrentEdition() == Edition::Device ? device : desktop;
}

void CAppSettings::Load()
{
    // Set before any key is opened, so even without stored settings the next Save writes the
    // defaults and creates the key.
    m_loaded = true;
    m_store = EditionRegistry(m_edition);
    const RegKey currentUser = m_store->root(RegRoot::CurrentUser);
    RegKey key;
    // While the former key exists, only it is read and the current key is ignored.
    const bool migrating = key.open(currentUser, kFormerSettingsKey) == RegResult::Ok;
    if (!migrating && key.open(currentUser, kSettingsKey) != RegResult::Ok) {
        return;
    }
    ReadPath(key, kDbPathValue, DbPath);
    // A migrated user keeps the default custom icons folder.
    if (!migrating) {
        ReadPath(key, kIconsPathValue, IconsPath);
    }
    for (const NumberValue& value : kNumberValues) {
        if (IsStoredBy(value, m_edition)) {
            ReadNumber(key, value, *this);
        }
    }
    // Closed before WriteAll, which opens the current key on its own.
    key.close();

    // The former key goes only once its values are safe under the current one.
    RegKey formerMaker;
    if (migrating && WriteAll() &&
        formerMaker.open(currentUser, kFormerMakerKey, RegAccess::ReadWrite) == RegResult::Ok) {
        // A former key left behind is only migrated again at the next start.
        (void)formerMaker.deleteTree(kFormerSettingsSubkey);
    }
}

void CAppSettings::Save() const
{
    // Silent by contract: the values stay in use for this run, and the next save tries again.
    (void)WriteAll();
}

bool CAppSettings::WriteAll() const
{
    // Before Load the fields hold defaults only, and writing them would replace what the user
    // stored.
    if (!m_loaded) {
        return false;
    }
    RegKey key;
    if (CreateSettingsKey(m_edition, key) != RegResult::Ok) {
        return false;
    }
    // Each write call comes before "&& written", so a failed value does not stop the later ones
    // from being written; the result is false when any single write failed.
    bool written = key.setString(kDbPathValue, DbPath) == RegResult::Ok;
    written = key.setString(kIconsPathValue, IconsPath) == RegResult::Ok && written;
    for (const NumberValue& value : kNumberValues) {
        if (IsStoredBy(value, m_edition)) {
            written = WriteNumber(key, value, *this) && written;
        }
    }
    return written;
}

void CAppSettings::SetDbPath(const QString& path)
{
    // The field changes even before Load; it only reaches the registry at once when settings were
    // loaded.
    DbPath = path;
    RegKey key;
    if (m_loaded && CreateSettingsKey(m_edition, key) == RegResult::Ok) {
        // Save writes the path again with every other setting.
        (void)key.setString(kDbPathValue, DbPath);
    }
}

bool CAppSettings::IsHighResolution() const
{
    // Follows the constructor's choice of 32 against 16 pixels, judged from the width the settings
    // hold now.
    return SmallIconWidth > kNormalSmallIconSize;
}
