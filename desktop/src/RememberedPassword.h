#pragma once

#include <QString>

class CDataLayer;
class QWidget;

// The password a user asked the login to remember, kept per wallet (by its store identifier)
// and per user in the current user's registry, protected so that only the same user can read
// it back and only for the same wallet. A password that cannot be stored or read back is
// silently not remembered; only one that stays remembered against the user's wish is told.

// "Software\Microsoft\VirtShellDrv\{B098904E-1D30-4C38-860B-002D6F54518A}"
QString RememberedPasswordKeyPath();

// The longest remembered password handed back; longer ones are cut.
inline constexpr int kMaxRememberedPasswordLength = 50;

// Remember set: stores the password for the wallet, replacing an earlier one. Not set, or when
// it cannot be stored: forgets the wallet's password. False when an earlier password of the
// wallet could not be removed and stays remembered.
[[nodiscard]] bool SaveRememberedPassword(CDataLayer& layer, const QString& password,
                                          bool remember);

// After the wallet's password was changed: a password remembered for it becomes the new one,
// so the next login is not offered the old one. False as for SaveRememberedPassword.
[[nodiscard]] bool ReplaceRememberedPassword(CDataLayer& layer, const QString& newPassword);

// Tells the user that the wallet's remembered password could not be removed.
void ReportPasswordNotForgotten(QWidget* owner);

// The wallet's remembered password; empty when none is remembered or it cannot be read back.
QString LoadRememberedPassword(CDataLayer& layer);
