#pragma once

#include "platform/ServiceInstance.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QMessageBox;
class QWidget;

namespace platform {

// Where the program's windows go. On the desktop Qt and the window manager place them. A
// simulated device installs a DeviceScreenPlacement: every window then lies inside the
// device's screen, as on the device itself.
class WindowPlacement
{
public:
    virtual ~WindowPlacement() = default;

    // The window that owns a dialog or prompt shown without an owner; null on the desktop.
    virtual QWidget* ownerWindow() const = 0;
    // Places a window shown now by the rules of the screen; false when nothing places
    // windows (the desktop).
    [[nodiscard]] virtual bool place(QWidget& window) const = 0;
    // Places a message box once it has sized itself for its text.
    virtual void placeMessageBox(QMessageBox& box) const = 0;

    // The installed placement (ScopedService<WindowPlacement>), else the desktop's.
    static WindowPlacement& current() { return ServiceInstance<WindowPlacement>::current(); }
    static WindowPlacement& defaultInstance();
};

// Marks a bar along the bottom of a device's screen whose keys open menus: a DeviceScreenPlacement
// keeps every pop-up opened from inside the bar (and every pop-up those open) above the bar, so
// that no menu ever covers a key of it.
void KeepPopupsAboveBar(QWidget& bar);

// The screen of a simulated device: the client area of its screen window. While installed,
// every other window of the program is placed inside that area when it is shown, and again
// whenever the screen window moves or changes size:
// - a message box wraps its text to the screen's width, is centred on the screen and framed;
// - every other dialog (the program's, the file and colour dialogs) covers the screen exactly;
// - menus, drop-down lists and other pop-ups keep their size where it fits and are moved
//   (and if need be shrunk) into the screen; those of a bar (KeepPopupsAboveBar) into the part
//   of the screen above the bar.
// Windows it places carry no frame of the host's window manager, as a device's have none.
// When a dialog closes, the dialog beneath it or the screen window is activated again, which
// a host without a window manager would not do.
class DeviceScreenPlacement final : public QObject, public WindowPlacement
{
public:
    explicit DeviceScreenPlacement(QWidget& screenWindow);
    ~DeviceScreenPlacement() override;
    DeviceScreenPlacement(const DeviceScreenPlacement&) = delete;
    DeviceScreenPlacement& operator=(const DeviceScreenPlacement&) = delete;

    // The screen in global coordinates.
    QRect screenArea() const;

    QWidget* ownerWindow() const override;
    [[nodiscard]] bool place(QWidget& window) const override;
    void placeMessageBox(QMessageBox& box) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool placesWindow(const QWidget& window) const;
    void coverScreen(QWidget& dialog) const;
    void keepInside(QWidget& popup) const;
    void placeShownWindows() const;
    void activateAfterDialog() const;

    QPointer<QWidget> m_screenWindow;
};

} // namespace platform
