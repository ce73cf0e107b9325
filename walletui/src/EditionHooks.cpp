#include "walletui/EditionHooks.h"

void EditionHooks::ListFormSetTitleById(int) {}

void EditionHooks::ListFormSetTitle(const QString&) {}

void EditionHooks::ListFormOnClickList() {}

void EditionHooks::TreeFormOpenSelectedItem() {}

bool EditionHooks::OpenCardProperties(CCard&, bool)
{
    return false;
}

void EditionHooks::ShowInitialView() {}

void EditionHooks::RefreshAfterOpen() {}

bool EditionHooks::IsSyncRecommended(const QString&)
{
    return false;
}

bool EditionHooks::LaunchSyncFlow()
{
    return true;
}

QString EditionHooks::LoadRememberedPassword(CDataLayer&)
{
    return {};
}

void EditionHooks::SaveRememberedPassword(CDataLayer&, const QString&, bool) {}

bool EditionHooks::Sqlite3Upgrade(const QString&)
{
    return false;
}

bool EditionHooks::EditCard(CCard&)
{
    return false;
}

IdleWarningAnswer EditionHooks::ShowIdleWarning(int)
{
    return IdleWarningAnswer::NotShown;
}

QWidget* EditionHooks::CreateCopyButton(QWidget&)
{
    return nullptr;
}

void EditionHooks::SetCopyButtonBackColor(QWidget&, const QColor&) {}

void EditionHooks::MoveFocusFromCardList(bool) {}

void EditionHooks::MoveFocusFromCategoryTree(bool) {}

QString EditionHooks::GetWebLink(int)
{
    return {};
}

void EditionHooks::ShowWaitText(const QString&) {}

EditionHooks& EditionHooks::defaultInstance()
{
    static EditionHooks defaults;
    return defaults;
}
