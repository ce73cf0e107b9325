#pragma once

// Command identifiers of the utility's menus and toolbar.
namespace CommandId {
enum : int
{
    NewSyncPair = 57600,
    DeleteSyncPair = 32777,
    SyncNow = 32774,
    Options = 32784,
    HowToUse = 32780,
    Exit = 57665,
    About = 57664,
    Open = 32772,
};
} // namespace CommandId

// The standard dialog buttons.
namespace DialogButtonId {
inline constexpr int Ok = 1;     // IDOK
inline constexpr int Cancel = 2; // IDCANCEL
} // namespace DialogButtonId

// The timer that starts sync runs.
constexpr int SyncTimerId = 1001;

// Icon and bitmap resources.
namespace IconId {
enum : int
{
    Program = 128,
    SyncNow = 203,
    DeleteSyncPair = 204,
    NewSyncPair = 205,
    FindFile = 215,
    WizardBanner = 218,
};
} // namespace IconId

// The registered message that wakes a running copy of the program.
inline constexpr char RestoreMessage[] = "SMDUVESSA_RESTORE";
