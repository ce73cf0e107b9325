#pragma once

#include "platform/DeviceProfile.h"

#include <QWidget>
#include <functional>

// The simulated device's screen: a window of the profile's size that the setup hooks get as
// their parent.
class DeviceWindow : public QWidget
{
public:
    DeviceWindow(const platform::DeviceProfile& profile, const QString& profileName);

    // Runs the action once, after the window has reached the host's screen (a window
    // manager has placed it), so the windows it shows are placed inside the device's screen.
    void WhenOnScreen(std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onScreen;
};
