/*
 * Holds every user-visible string of the wizard as a fixed English literal picked by a switch.
 * LoadPalvaneText serves the identifiers shared with the pages, WizardNoticeText serves this
 * program's own notices, and PathTooLongMessage serves the one message without a key. Nothing is
 * loaded from resources, so a text changes only by editing it here. Each switch lists every
 * enumerator and has no default, so an identifier added without a text draws the compiler's switch
 * warning.
 */
#include "PalvaneText.h"

QString LoadPalvaneText(PalvaneTextId id)
{
    switch (id) {
    case IDS_MOVE_FAILED:
        return QStringLiteral("There was an error moving your wallet file. Press Cancel, restart "
                              "Vessik and then try running the wizard again.");
    // The COL texts are list column headers: type, file name, device name, manufacturer and
    // location.
    case IDS_COL_TYPE:
        return QStringLiteral("Type");
    case IDS_REPLACE_FAILED:
        return QStringLiteral("There was an error replacing the destination file. It may be in "
                              "use or marked as read only.");
    case IDS_CONFIRM_REPLACE:
        return QStringLiteral(
            "A wallet file with the same name already exists in the destination folder. If you "
            "continue, your current wallet file will replace the existing file. Please confirm "
            "that you want to do this.");
    case IDS_SUBFOLDER_FAILED:
        return QStringLiteral("There was an error creating the subfolder. Ensure that the "
                              "subfolder does not already exist, and there are no special "
                              "characters in the name.");
    case IDS_SAME_FOLDER:
        return QStringLiteral("The file is currently stored under this folder. Please select a "
                              "different destination folder.");
    case IDS_WIZARD_TITLE:
        return QStringLiteral("Wallet Synchronization Wizard");
    case IDS_DEVICE_TITLE:
        return QStringLiteral("Select Windows Mobile Device");
    case IDS_DEVICE_SUBTITLE:
        return QStringLiteral(
            "Select the device partnership with which to synchronize this wallet");
    case IDS_ACTION_TITLE:
        return QStringLiteral("Setup Wallet Synchronization");
    case IDS_ACTION_SUBTITLE:
        return QStringLiteral("Select one of the following synchronization options");
    case IDS_FOLDER_TITLE:
        return QStringLiteral("Move the Wallet File");
    case IDS_FOLDER_SUBTITLE:
        return QStringLiteral("Your wallet file must be moved to the special synchronized folder");
    case IDS_INSTR_TITLE:
        return QStringLiteral("File Synchronization Disabled");
    case IDS_INSTR_SUBTITLE:
        return QStringLiteral("The device is not set up to allow automatic synchronization");
    case IDS_FILE_TITLE:
        return QStringLiteral("Open Wallet File");
    case IDS_FILE_SUBTITLE:
        return QStringLiteral("Select a different wallet file to open");
    // The two finish texts match the two results that make the caller open the path in its buffer:
    // a moved wallet and a chosen one.
    case IDS_FINISH_MOVED:
        return QStringLiteral(
            "Your wallet was successfully moved to the selected device's synchronized folder. "
            "The device connection will automatically ensure that the most current version is "
            "always available on the desktop and device.");
    case IDS_COL_FILE_NAME:
        return QStringLiteral("File Name");
    case IDS_COL_DEVICE_NAME:
        return QStringLiteral("Device Name");
    case IDS_COL_OEM:
        return QStringLiteral("OEM (Manufacturer)");
    case IDS_STATUS_SYNCED:
        // The placeholder is filled with QString::arg. For example, arg(QStringLiteral("Phone"))
        // gives "This wallet is synchronized with Phone".
        return QStringLiteral("This wallet is synchronized with %1");
    case IDS_STATUS_NOT_SYNCED:
        return QStringLiteral("This wallet is not synchronized with any device");
    case IDS_ALREADY_OPEN:
        return QStringLiteral(
            "This file is already open in Vessik. Please select a different file to open.");
    case IDS_COL_LOCATION:
        return QStringLiteral("Location");
    case IDS_FINISH_CHOSEN:
        return QStringLiteral("You have successfully selected a synchronized wallet file. This "
                              "file will be opened and become your current wallet.");
    }
    // This is reached only for a value cast from outside the enumeration, and it then shows as no
    // text.
    return {};
}

QString WizardNoticeText(WizardNotice notice)
{
    switch (notice) {
    // Both mid-write notices say the wallet was not moved. The user is asked to open the affected
    // file once in Vessik before trying again, since the move is refused while a journal lies
    // beside it.
    case WizardNotice::WalletMidWrite:
        return QStringLiteral(
            "Your wallet file was not moved: a program left it in the middle of a change, or is "
            "changing it now. Close any other program that uses it, press Cancel and open the "
            "wallet in Vessik once to complete the change, then run the wizard again.");
    case WizardNotice::DestinationMidWrite:
        return QStringLiteral(
            "Your wallet file was not moved: a program left the wallet file of the same name in "
            "the destination folder in the middle of a change. Open that file in Vessik once to "
            "complete the change, or select a different destination folder.");
    case WizardNotice::PartnershipsUnreadable:
        return QStringLiteral(
            "The device partnerships could not be read from the registry, so this list may be "
            "incomplete. Check the registry file with vessik-reg, then run the wizard again.");
    // This is the only notice with a placeholder. The caller must fill %1 with arg, or the raw
    // marker is shown to the user.
    case WizardNotice::PartnershipFolderElsewhere:
        return QStringLiteral(
            "The folder this partnership synchronizes, %1, is not a folder of this computer, so "
            "your wallet file cannot be moved there. Set the partnership's folder to a folder "
            "under your documents folder or a full path, or select a different device.");
    }
    // As in LoadPalvaneText, this is reached only for a value outside the enumeration.
    return {};
}

// The caller's buffer holds kPalvanePathBufferSize units including the terminator. A path of 259
// units therefore fits, while one of 260 needs 261 and gets this message.
QString PathTooLongMessage()
{
    return QStringLiteral("The path of this wallet file is too long for Vessik to open. Please "
                          "move the file to a folder with a shorter path, or select a different "
                          "file.");
}
