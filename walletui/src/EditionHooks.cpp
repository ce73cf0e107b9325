/*
 * Default implementations of the edition hooks, most of which do nothing or return empty, false or
 * null answers. The desktop defaults recommend no sync, return true from LaunchSyncFlow, load no
 * remembered password, ignore saves and report the idle warning as not shown. The dialog owner
 * comes from the platform's window placement. Each defaultInstance returns one function-local
 * static object, created on its first call.
 */
#include "walletui/EditionHooks.h"

#include "platform/WindowPlacement.h"

void DeviceEditionHooks::ShowInitialView() {}

void DesktopEditionHooks::RefreshAfterOpen() {}

bool DesktopEditionHooks::IsSyncRecommended(const QString&)
{
    return false;
}

bool DesktopEditionHooks::LaunchSyncFlow()
{
    return true;
}

QString DesktopEditionHooks::LoadRememberedPassword(CDataLayer&)
{
    return {};
}

void DesktopEditionHooks::SaveRememberedPassword(CDataLayer&, const QString&, bool) {}

bool DesktopEditionHooks::Sqlite3Upgrade(const QString&)
{
    return false;
}

IdleWarningAnswer DesktopEditionHooks::ShowIdleWarning(int)
{
    return IdleWarningAnswer::NotShown;
}

QWidget* EditionHooks::CreateCopyButton(QWidget&)
{
    return nullptr;
}

void EditionHooks::SetCopyButtonBackColor(QWidget&, const QColor&) {}

QString EditionHooks::GetWebLink(int)
{
    return {};
}

void EditionHooks::ShowWaitText(const QString&) {}

QWidget* EditionHooks::DialogOwner()
{
    return platform::WindowPlacement::current().ownerWindow();
}

EditionHooks& EditionHooks::defaultInstance()
{
    static EditionHooks defaults;
    return defaults;
}

DeviceEditionHooks& DeviceEditionHooks::defaultInstance()
{
    static DeviceEditionHooks defaults;
    return defaults;
}

DesktopEditionHooks& DesktopEditionHooks::defaultInstance()
{
    static DesktopEditionHooks defaults;
    return defaults;
}
