#pragma once

#include "platform/Registry.h"
#include "platform/ServiceInstance.h"
#include "walletui/Edition.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <optional>

// The registry of the machine an edition runs on: the simulated device's for the Pocket PC
// edition, the desktop's for the desktop edition.
platform::Registry EditionRegistry(Edition edition = CurrentEdition());

// The view shown after a wallet is opened (StartupType).
enum class StartupView : qint32
{
    Categories = 0,
    RecentCards = 1,
    FavoriteCards = 2,
};

// Which of the Pocket PC main frame's two forms is shown; stored as LastView.
enum class ShownForm : qint32
{
    Tree = 1,
    List = 2,
};

// The Pocket PC text font size (TextSize).
enum class DeviceTextSize : quint32
{
    System = 0,
    Small = 1,
    Medium = 2,
    Large = 3,
};

// Whether a stored TextSize value names the size.
constexpr bool IsTextSize(quint32 stored, DeviceTextSize size)
{
    return stored == static_cast<quint32>(size);
}

// Every per-user option of a wallet program. The values are kept under
// "Software\Delcora\Vessik3" of the current user in the registry of the machine the edition
// runs on; each edition stores its own set of them. Construction sets the defaults (some
// from the screen), Load reads the stored values over them, Save writes every stored value
// of the edition and the destructor saves. Callers read and assign the fields directly.
//
// Only loaded settings are ever written: an object that never read the stored values would
// overwrite the user's choices with its defaults.
//
// A stored count that makes no sense (a negative MaxIdleMinutes, MaxRecentCards or
// NavigatorExpandedCount) reads back as the default.
//
// Whoever changes values that open windows show announces it with NotifyChanged: every window
// that shows them follows the changed signal, so none is updated by hand.
class CAppSettings : public QObject
{
    Q_OBJECT

public:
    explicit CAppSettings(Edition edition = CurrentEdition());
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // The application's settings (installed by the application object for its whole life),
    // else the defaults of the current edition, which are never loaded and never written.
    static CAppSettings& current() { return platform::ServiceInstance<CAppSettings>::current(); }
    static CAppSettings& defaultInstance();

    // Reads the stored values. A first start after the former maker's edition takes its
    // values (all but IconsPath) once: they are saved under the current key and the former
    // key is deleted.
    void Load();
    // Writes every stored value of the edition; failures are silent. Nothing is written
    // before Load ran.
    void Save() const;
    // Sets DbPath and writes that value alone (once loaded).
    void SetDbPath(const QString& path);
    bool IsLoaded() const { return m_loaded; }
    // Tells every listener that values changed (after the Options sheet, for example).
    void NotifyChanged() { emit changed(); }

    // The screen's small icons are wider than 16 pixels.
    bool IsHighResolution() const;
    // Whether StartupType names the view. A stored number outside StartupView is kept (and
    // written back) as it is, and names none of them.
    bool StartsWith(StartupView view) const { return StartupType == static_cast<qint32>(view); }
    // Whether LastView names the form; a stored number outside ShownForm names none and is
    // kept until a form is recorded.
    bool LastShown(ShownForm form) const { return LastView == static_cast<qint32>(form); }
    void RecordLastShown(ShownForm form) { LastView = static_cast<qint32>(form); }
    // Whether TextSize names the size; a stored number outside DeviceTextSize names none and
    // is kept (and written back) as it is.
    bool HasTextSize(DeviceTextSize size) const { return IsTextSize(TextSize, size); }
    Edition GetEdition() const { return m_edition; }

    bool AutoAcceptPassword = true;
    bool AutoUnmaskPasswords = false;
    bool AutoShutdown = true;
    bool CardsViewSmallIcons = false;
    // Icon sizes in pixels and the layout scale of the screen; computed, never stored.
    qint16 SmallIconWidth = 16;
    qint16 LargeIconWidth = 32;
    qint16 SmallIconHeight = 16;
    qint16 LargeIconHeight = 32;
    qint16 MaxIdleMinutes = 10;
    qint16 MaxRecentCards = 10;
    qint16 ScreenScaleX = 1;
    qint16 ScreenScaleY = 1;
    QString DbPath;
    QString IconsPath;
    // The view shown after a wallet is opened, a StartupView.
    qint32 StartupType = static_cast<qint32>(StartupView::RecentCards);

    // Pocket PC edition only.

    // The device system is newer than version 4 (never stored). The simulated device
    // reports no system version: it is taken as a newer system.
    bool IsCE5 = true;
    // The form shown last, a ShownForm.
    qint32 LastView = static_cast<qint32>(ShownForm::Tree);
    // The text font size, a DeviceTextSize.
    quint32 TextSize = static_cast<quint32>(DeviceTextSize::Medium);

    // Desktop edition only. Pane sizes in pixels.

    quint32 NavigatorWidth = 230;
    quint32 CardsViewWidth = 350;
    quint32 DetailsViewHeight = 400;
    qint16 NavigatorExpandedCount = 2;
    bool TemplatesViewSmallIcons = false;

signals:
    // Values that windows show changed. The application object, which connects first,
    // rebuilds what it derives from them (its fonts) before any window hears it.
    void changed();

private:
    // True when every value was written.
    [[nodiscard]] bool WriteAll() const;

    Edition m_edition;
    bool m_loaded = false;
    // The store the values were loaded from, held for this object's life, so that every
    // later read and write of the program's registry shares its one connection.
    std::optional<platform::Registry> m_store;
};

// Installs the application's settings for as long as it lives.
using ScopedAppSettings = platform::ScopedService<CAppSettings>;
