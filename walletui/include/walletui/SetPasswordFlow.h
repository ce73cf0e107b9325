#pragma once

#include <QString>
#include <functional>

class CDataLayer;

// Writes that belong with a new password: they run inside the password's transaction, after
// CDataLayer::SetPassword, and false undoes the password with them.
using WritesWithPassword = std::function<bool(CDataLayer&)>;

// Gives a connected wallet a new password: the user chooses its type (preset with the
// wallet's type), types the password and types it again. Entries that differ (letter case
// counts) are reported and asked again. The password and the writes that belong with it are
// stored in one transaction: when any of them fails, nothing of them is kept, the wallet's
// key stays as it was, "Please choose a different password." is shown and the password is
// asked again; while another program holds the wallet, message 920 asks instead, and Retry
// stores the same password again. True once stored; false on Cancel (of a dialog or of 920),
// and when the wallet was changed by another program (CDataLayer::GetLastFailure tells). Inside a
// caller's transaction it is a nested one. A caller that keeps the password (a remembered one) gets
// it in storedPassword.
bool SetPasswordFlow(CDataLayer& layer, const WritesWithPassword& writesWithPassword = {},
                     QString* storedPassword = nullptr);
