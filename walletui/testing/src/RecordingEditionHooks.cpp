/*
 * Records each hook call of both editions as a text line in calls, in the order the code under
 * test makes them, and answers from the fields a test sets; wait texts go to their own list, and
 * the dialog owner falls back to the shell's default.
 */
#include "walletui/testing/RecordingEditionHooks.h"

#include <QWidget>

namespace {

QString Flag(bool set, const char* name)
{
    // Renders a flag as its name, or with "no" before it, so SaveRememberedPassword(pw, false)
    // records "SaveRememberedPassword(pw, no remember)".
    return set ? QString::fromLatin1(name) : QStringLiteral("no ") + QString::fromLatin1(name);
}

} // namespace

void RecordingEditionHooks::ShowInitialView()
{
    calls << QStringLiteral("ShowInitialView()");
}

void RecordingEditionHooks::RefreshAfterOpen()
{
    calls << QStringLiteral("RefreshAfterOpen()");
}

bool RecordingEditionHooks::IsSyncRecommended(const QString& walletPath)
{
    calls << QStringLiteral("IsSyncRecommended(%1)").arg(walletPath);
    return syncRecommended;
}

bool RecordingEditionHooks::LaunchSyncFlow()
{
    calls << QStringLiteral("LaunchSyncFlow()");
    return launchSyncResult;
}

QString RecordingEditionHooks::LoadRememberedPassword(CDataLayer&)
{
    calls << QStringLiteral("LoadRememberedPassword()");
    return rememberedPassword;
}

void RecordingEditionHooks::SaveRememberedPassword(CDataLayer&, const QString& password,
                                                   bool remember)
{
    calls << QStringLiteral("SaveRememberedPassword(%1, %2)")
                 .arg(password, Flag(remember, "remember"));
}

bool RecordingEditionHooks::Sqlite3Upgrade(const QString& walletPath)
{
    calls << QStringLiteral("Sqlite3Upgrade(%1)").arg(walletPath);
    return upgradeResult;
}

IdleWarningAnswer RecordingEditionHooks::ShowIdleWarning(int remainingSeconds)
{
    calls << QStringLiteral("ShowIdleWarning(%1)").arg(remainingSeconds);
    return idleWarningAnswer;
}

QWidget* RecordingEditionHooks::CreateCopyButton(QWidget& edit)
{
    // The edit is recorded by its object name; with no factory set, the call is still recorded and
    // null is returned.
    calls << QStringLiteral("CreateCopyButton(%1)").arg(edit.objectName());
    return copyButtonFactory ? copyButtonFactory(edit) : nullptr;
}

void RecordingEditionHooks::SetCopyButtonBackColor(QWidget&, const QColor& color)
{
    // QColor::name gives #rrggbb in lower case; upper-casing makes red record as
    // SetCopyButtonBackColor(#FF0000).
    calls << QStringLiteral("SetCopyButtonBackColor(%1)").arg(color.name().toUpper());
}

QString RecordingEditionHooks::GetWebLink(int linkNumber)
{
    calls << QStringLiteral("GetWebLink(%1)").arg(linkNumber);
    // A link number the test never set answers an empty text.
    return webLinks.value(linkNumber);
}

void RecordingEditionHooks::ShowWaitText(const QString& text)
{
    waitTexts << text;
}

QWidget* RecordingEditionHooks::DialogOwner()
{
    return dialogOwner != nullptr ? dialogOwner : EditionHooks::DialogOwner();
}
