#pragma once

#include <QByteArray>
#include <QString>

// Makes "*.vk2" files the current user's "Vessik Document" type, opened with this program:
// a shared-mime-info package for the type and a desktop entry whose command takes the file.
// Each file is written only when its content differs from what is there, and the user's MIME
// and desktop databases are brought up to date in the background, so that the desktop finds
// both the type and the program. Returns whether anything was written.
bool RegisterWalletFileType(const QString& programPath, const QString& dataHome);

// The shared-mime-info package of the type, and the desktop entry that opens a file of it
// with the program at programPath; the install lays both into the program folder as well.
QByteArray WalletMimePackage();
QByteArray WalletDesktopEntry(const QString& programPath);

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share).
QString UserDataHome();

// The program path as one argument of a desktop entry's Exec key.
QString QuoteExecArgument(const QString& argument);

inline constexpr char kWalletMimeType[] = "application/x-vessik-wallet";
// The file names of the two, wherever they are laid.
inline constexpr char kWalletMimePackageName[] = "vessik-wallet.xml";
inline constexpr char kDesktopEntryName[] = "vessik.desktop";
