#pragma once

#include "walletui/ProgramFolder.h"

#include <QString>
#include <span>

class CDataLayer;

// Opens a wallet for the program: connects a new CDataLayer to the file at path and, by the
// status of the connection, logs in, gives a new wallet its first password and default
// categories, reports a file it cannot use, or (where the caller allows the start-up dialog,
// or for an empty path) lets the user create a new wallet file or pick another one, until a
// wallet is unlocked or the user gives up. Only an unlocked wallet is installed as the
// current wallet (WalletHolder::current), replacing the previous one, and its path is saved
// as DbPath; the shell then shows it.
//
// Returns true when a wallet was installed, false when the user gave up (the previous wallet
// stays current). On the desktop, when the installed wallet was created by this call and
// should be set up for synchronization, the user may run the synchronization flow, whose
// result is returned.
//
// A new wallet is a copy of the template wallet "Default.ENU" of the program folder. The copy
// never replaces the file of the program's current wallet while it is open, nor a path that
// does not fit a path buffer: "Cannot create new file" is shown instead.
bool OpenWallet(const QString& path, bool allowStartup);

// The File menu's Open and recent files: OpenWallet without the start-up dialog, unless path
// names the current wallet's file however it is spelt (letter case tells files apart here).
void OpenAnotherWallet(const QString& path);

// Saves the two top-level categories of a new wallet, "Business" and then "Personal"; false
// when a save failed (a caller's transaction then undoes both).
bool CreateDefaultCategories(CDataLayer& layer);

// Copies the program folder, ending in "/", with its terminating zero into the buffer.
// False, and an empty buffer, when it does not fit: a cut folder would name another one.
bool GetProgramFolderPath(std::span<char16_t, kMaxPath> buffer);
