#pragma once

#include <QString>

class CDataLayer;

// The password a user asked the login to remember, kept per wallet (by its store identifier)
// and per user in the current user's registry, protected so that only the same user can read
// it back and only for the same wallet. Registry and protection failures are silent.

// "Software\Microsoft\VirtShellDrv\{B098904E-1D30-4C38-860B-002D6F54518A}"
QString RememberedPasswordKeyPath();

// The longest remembered password handed back; longer ones are cut.
inline constexpr int kMaxRememberedPasswordLength = 50;

// Remember set: stores the password for the wallet, replacing an earlier one. Not set: forgets
// the wallet's password.
void SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember);

// The wallet's remembered password; empty when none is remembered or it cannot be read back.
QString LoadRememberedPassword(CDataLayer& layer);
