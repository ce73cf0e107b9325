#pragma once

#include <QByteArray>
#include <QString>

namespace devicesetup {

// The texts of the setup dialogs and of the stop message, as the device shows them: a static
// control breaks its line at "\r".
namespace texts {
inline constexpr char16_t FormerEditionFound[] =
    u"Stellmar's Vessik was found on this device. For the best upgrade experiences, please "
    u"uninstall it from this device before installing Delcora Vessik 2006.";
inline constexpr char16_t SetupCaption[] = u"Delcora Vessik Setup";
inline constexpr char16_t AgreementHeader[] = u"End-User License Agreement";
inline constexpr char16_t AcceptLicense[] = u"Accept License";
inline constexpr char16_t DeclineLicense[] = u"Decline License";
inline constexpr char16_t MakerLine[] = u"Delcora Vessik 2006\rfor Pocket PC, by Delcora";
inline constexpr char16_t CompletionHeader[] = u"Completed Installation";
inline constexpr char16_t ThankYou[] = u"Thank you for choosing\rVessik 2006!";
inline constexpr char16_t CloseWindow[] = u"Close Window";
// The shell's command that confirms a full-screen dialog.
inline constexpr char16_t Done[] = u"Done";
// String 1 of the library's string table.
inline constexpr char16_t Installed[] =
    u"Vessik 2006 has been successfully installed.\r\rVessik 2006 can be found in the Programs "
    u"section of the Start Menu.";
// The library's build date as the version text shows it (two blanks before a one-digit day).
inline constexpr char16_t BuildDate[] = u"Jan  9 2006";
} // namespace texts

// "Vessik 2006\r" followed by the build date.
QString VersionText();

// The agreement text kept in the library: 8-bit text in the device's code page (Windows-1252).
QByteArray AgreementResource();

// The agreement resource's bytes as text. The conversion buffer holds 60000 characters with
// the terminating zero, so a longer text is cut to 59999 characters rather than lost.
QString AgreementTextFromBytes(const QByteArray& bytes);

// A static control's text as a Qt label shows it: "\r\n" and "\r" break the line.
QString LabelText(QString text);

} // namespace devicesetup
