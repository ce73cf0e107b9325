/*
 * Declares the names of the numbered string-table entries, the SyncText keys of the fixed dialog
 * and menu texts, and the functions that look up either kind and fill in printf-style fields.
 */
#pragma once

#include <QString>
#include <initializer_list>

// The utility's string table, keyed by resource number.
namespace SyncStringId {
// An unscoped enum inside a namespace: its values convert to unsigned implicitly, so
// SyncStringId::Connected passes straight to LoadResString or FormatResString. The namespace keeps
// the short names from clashing with SyncText's, such as OptionsTitle.
enum : unsigned
{
    AppTitle = 128,
    PairsPaneTitle = 129,
    LogPaneTitle = 130,
    NotASmartphone = 131,
    ConnectDevice = 132,
    ColumnDesktopPath = 133,
    ColumnDevicePath = 134,
    ColumnDeviceName = 135,
    GuestDevice = 136,
    DeviceFileInUse = 139,
    DesktopFileInUse = 140,
    ReplacedDesktopFile = 141,
    ReplacedDeviceFile = 142,
    Connected = 143,
    DesktopModified = 144,
    DeviceModified = 145,
    BothModified = 146,
    AlreadySynced = 147,
    UnknownDevice = 148,
    WizardTitle = 149,
    DeviceFileMissing = 151,
    DesktopFileMissing = 152,
    Verifying = 153,
    SelectDeviceFile = 154,
    CopyFailed = 155,
    OverwriteDeviceFile = 156,
    ConfirmDelete = 157,
    AlreadyPaired = 158,
    NamesMustMatch = 159,
    DesktopDocTitle = 163,
    DesktopDocSubtitle = 164,
    DeviceDocTitle = 165,
    DeviceDocSubtitle = 166,
    OptionsTitle = 167,
    OptionsSubtitle = 168,
    SaveDesktopTitle = 169,
    SaveDesktopSubtitle = 170,
    SaveDeviceTitle = 171,
    SaveDeviceSubtitle = 172,
    FinishTitle = 173,
    FinishSubtitle = 174,
    WalletMidWrite = 175,
    RelativeDesktopPath = 176,
    PairNotStored = 177,
    DesktopPathTooLong = 178,
    DesktopPathNotAbsolute = 179,
    PairSaveFailed = 180,
    PairDeleteFailed = 181,
    OptionsSaveFailed = 182,
    Ready = 57345,
};
} // namespace SyncStringId

// The texts of the utility's dialogs and menus, beside the string table.
enum class SyncText
{
    // Values run implicitly from 0; LoadSyncText selects a text by enumerator, not by number.
    FindFileTitle,
    FindFileSearching,
    FindFileStop,
    ConflictModified,
    ConflictTitle,
    ConflictIntroduction,
    ConflictReplaceDevice,
    ConflictReplaceDesktop,
    ConflictDesktopGroup,
    ConflictDeviceGroup,
    AboutTitle,
    AboutProduct,
    OptionsTitle,
    OptionsAutorun,
    OptionsHideOnStartup,
    OptionsInterval,
    OptionsIntervalUnit,
    MenuNewSyncPair,
    MenuDeleteSyncPair,
    MenuSyncNow,
    MenuOptions,
    MenuExit,
    MenuHowToUse,
    MenuAbout,
    MenuFile,
    MenuHelp,
    CommandBarTitle,
    ToolbarTitle,
    TrayOpen,
    WizardBrowse,
    WizardWelcome,
    WizardChooseOption,
    WizardOptionBoth,
    WizardOptionDesktopOnly,
    WizardOptionDeviceOnly,
    DesktopDocIntroduction,
    DesktopDocTip,
    DesktopDocExamples,
    DeviceDocIntroduction,
    DeviceDocBrowseHint,
    DeviceDocExamples,
    CopyIntroduction,
    CopyStatus,
    DeviceSide,
    SaveDeviceCareful,
    SaveDeviceExample,
    DesktopSide,
    SaveDesktopBrowseHint,
    SaveDesktopExample,
    OverwriteDesktopFile,
    FinishIntroduction,
    FinishNoConflicts,
    FinishRenamed,
    FinishPressFinish,
};

// Empty only for a value outside these enumerators. Some texts hold "%1" fields and others "%s",
// and each kind needs its matching filler.
QString LoadSyncText(SyncText id);

// The text of a string resource; empty for a number the table does not hold.
QString LoadResString(unsigned id);

// The string resource with each "%s" or "%d" replaced by the next argument, in order.
QString FormatResString(unsigned id, std::initializer_list<QString> arguments);
// Does the same filling as FormatResString on a format given directly. "%d" also takes a QString,
// so a caller must convert numbers to text first.
QString FormatPrintfText(const QString& format, std::initializer_list<QString> arguments);
