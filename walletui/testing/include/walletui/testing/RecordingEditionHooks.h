#pragma once

#include "walletui/EditionHooks.h"

#include <QHash>
#include <QStringList>
#include <functional>

// A shell for tests, of both editions at once: it records every hook call, in order, as a line
// such as "ShowInitialView()" or "GetWebLink(4)", and answers with the values set below.
// Install it with ScopedEditionHooks for the length of a test.
class RecordingEditionHooks : public DeviceEditionHooks, public DesktopEditionHooks
{
public:
    QStringList calls;

    // Answers.
    bool syncRecommended = false;
    bool launchSyncResult = true;
    QString rememberedPassword;
    bool upgradeResult = false;
    IdleWarningAnswer idleWarningAnswer = IdleWarningAnswer::RestartCountdown;
    QHash<int, QString> webLinks;
    // Makes the copy button for an edit; none when unset.
    std::function<QWidget*(QWidget& edit)> copyButtonFactory;
    // The wait texts shown, in order (an empty one ends a wait); kept apart from calls.
    QStringList waitTexts;
    // The main window that owns the flows' dialogs; when unset, the shell's default.
    QWidget* dialogOwner = nullptr;

    void ShowInitialView() override;
    void RefreshAfterOpen() override;
    bool IsSyncRecommended(const QString& walletPath) override;
    bool LaunchSyncFlow() override;
    QString LoadRememberedPassword(CDataLayer& layer) override;
    void SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember) override;
    bool Sqlite3Upgrade(const QString& walletPath) override;
    IdleWarningAnswer ShowIdleWarning(int remainingSeconds) override;
    QWidget* CreateCopyButton(QWidget& edit) override;
    void SetCopyButtonBackColor(QWidget& button, const QColor& color) override;
    QString GetWebLink(int linkNumber) override;
    void ShowWaitText(const QString& text) override;
    QWidget* DialogOwner() override;
};
