/*
 * Serves every user-visible text of the utility from two sources: a table of numbered strings,
 * built once and looked up by number, and a switch that maps each SyncText value to a fixed text.
 * The numbered strings use printf-style "%s" fields, which FormatPrintfText fills in order from
 * QString arguments. FormatResString chains the lookup and the filling. A few SyncText texts use
 * "%1" fields instead, so a caller must pick the filler that matches the text's field style.
 */
#include "SyncStrings.h"

#include <QHash>

namespace {

// Function-local static: the hash is built on the first call, with thread-safe initialization
// guaranteed by the language, and every later call returns the same object by reference, so the
// construction cost is paid once.
const QHash<unsigned, QString>& table()
{
    // Keys are resource numbers, and the names in SyncStringId must match these numbers exactly.
    // Entries such as 183, 57600 and 32774 have no name there and are reached only by passing the
    // number. Entries holding a newline carry two texts in one string, and splitting them is left
    // to whoever reads them. Fields here are "%s" only, for FormatPrintfText.
    static const QHash<unsigned, QString> strings{
        {128, QStringLiteral("Smartphone File Sync Utility")},
        {129, QStringLiteral("Sync Pairs")},
        {130, QStringLiteral("Sync Log")},
        {131,
         QStringLiteral("The connected device is not a Windows Mobile Smartphone. Sync is only "
                        "supported for Smartphone devices.")},
        {132, QStringLiteral("Connect your Smartphone device through the device connection "
                             "before performing this action.")},
        {133, QStringLiteral("Desktop Path")},
        {134, QStringLiteral("Device Path")},
        {135, QStringLiteral("Device Name")},
        {136, QStringLiteral("Cannot sync with Guest devices.")},
        {139, QStringLiteral("Unable to access device file %s (it may be open and in use). To "
                             "close the file, activate Vessik and tap Menu > Wallet > Close.")},
        {140, QStringLiteral("Unable to access desktop file %s (it may be open and in use). Please "
                             "ensure that Vessik is not running.")},
        {141, QStringLiteral("Replaced desktop file %s with device file %s.")},
        {142, QStringLiteral("Replaced device file %s with desktop file %s.")},
        {143, QStringLiteral("Connected to %s (%s)!")},
        {144, QStringLiteral("Desktop file %s has been modified since last sync. Replacing device "
                             "file...")},
        {145, QStringLiteral("Device file %s has been modified since last sync. Replacing desktop "
                             "file...")},
        {146, QStringLiteral("%s and %s have both been modified since last sync.")},
        {147, QStringLiteral("%s and %s are already synced.")},
        {148, QStringLiteral("<Unknown>")},
        {149, QStringLiteral("Sync Pair Wizard")},
        {151, QStringLiteral("Error: %s was not found on device.")},
        {152, QStringLiteral("Error: %s was not found on desktop.")},
        {153, QStringLiteral("Verifying %s (desktop) and %s (device).")},
        {154, QStringLiteral("Select a device file:")},
        {155, QStringLiteral("There was an error copying the selected file. Please ensure that "
                             "your device is connected, and the file is not in use on the desktop "
                             "or device.")},
        {156, QStringLiteral("%s already exists on the device. Do you want to overwrite it with "
                             "the file that is on your desktop?")},
        {157, QStringLiteral("Are you sure you want to delete the selected Sync Pair?")},
        {158, QStringLiteral("The selected file is already included in another Sync Pair.")},
        {159, QStringLiteral("The file name must match on the desktop and device. For example, you "
                             "cannot sync Test1.txt with Test2.txt.")},
        {163, QStringLiteral("Desktop File")},
        {164, QStringLiteral("Locate desktop file for synchronization")},
        {165, QStringLiteral("Device File")},
        {166, QStringLiteral("Locate device file for synchronization")},
        {167, QStringLiteral("Setup Synchronization")},
        {168, QStringLiteral("Locate the desktop and device files for synchronization")},
        {169, QStringLiteral("Save Desktop File")},
        {170, QStringLiteral("Select a location to save the file on your desktop computer")},
        {171, QStringLiteral("Save Device File")},
        {172, QStringLiteral("Select a location to save the file on your mobile device")},
        {173, QStringLiteral("Congratulations! ")},
        {174, QStringLiteral("Wizard has completed")},
        {175, QStringLiteral("%s was left mid-write by a program, so it was not synced. Open it "
                             "in Vessik once to complete it.")},
        {176, QStringLiteral("The Sync Pair of %s and %s is not synced: its desktop path is not a "
                             "full path. Delete this Sync Pair and create a new one.")},
        {177, QStringLiteral("The time of this sync could not be stored for %s; the pair was not "
                             "counted as synced.")},
        {178, QStringLiteral("The desktop path is too long. A path may hold at most 259 "
                             "characters.")},
        {179, QStringLiteral("Error: %s cannot be made a full desktop path.")},
        {180, QStringLiteral("The Sync Pair could not be stored. The registry could not be "
                             "written.")},
        {181, QStringLiteral("The Sync Pair could not be deleted. The registry could not be "
                             "written.")},
        {182, QStringLiteral("The options could not be stored.")},
        {183, QStringLiteral("Unable to replace %s: no temporary copy could be made in its "
                             "folder (%s).")},
        {57345, QStringLiteral("Ready")},
        {57600, QStringLiteral("Create a new Sync Pair\nNew Sync Pair")},
        {32777, QStringLiteral("Delete the selected Sync Pair\nDelete Sync Pair")},
        {32774, QStringLiteral("Synchronize wallet(s) with Smartphone now\nSync Now")},
        {32784, QStringLiteral("Set application preferences\nOptions")},
        {32780, QStringLiteral("Get help and tips on using this application\nHow to Use")},
        {57665, QStringLiteral("Shut down the application\nExit")},
        {57664, QStringLiteral("Display program information, version number and copyright\nAbout")},
    };
    return strings;
}

} // namespace

// QHash::value yields a default-constructed, empty QString for a number the table lacks, so an
// unknown id neither throws nor inserts anything. A caller cannot tell a missing entry from an
// empty one.
QString LoadResString(unsigned id)
{
    return table().value(id);
}

// Maps each enumerator to a fixed literal. The switch has no default, so a compiler can flag an
// enumerator that was added without a text.
QString LoadSyncText(SyncText id)
{
    switch (id) {
    case SyncText::FindFileTitle:
        return QStringLiteral("Find Device Files");
    case SyncText::FindFileSearching:
        return QStringLiteral("Searching device files. Please be patient...");
    case SyncText::FindFileStop:
        return QStringLiteral("&Stop Search");
    case SyncText::ConflictModified:
        return QStringLiteral("Modified:");
    case SyncText::ConflictTitle:
        return QStringLiteral("Resolve Conflict");
    case SyncText::ConflictIntroduction:
        return QStringLiteral("The device and desktop files shown below have both been modified "
                              "since last synced. Please select how you want to resolve this "
                              "conflict.");
    case SyncText::ConflictReplaceDevice:
        return QStringLiteral("Replace d&evice file with desktop file");
    case SyncText::ConflictReplaceDesktop:
        return QStringLiteral("Replace des&ktop file with device file");
    case SyncText::ConflictDesktopGroup:
        return QStringLiteral("Desktop");
    case SyncText::ConflictDeviceGroup:
        return QStringLiteral("Device");
    case SyncText::AboutTitle:
        return QStringLiteral("About");
    case SyncText::AboutProduct:
        return QStringLiteral("Smartphone File Sync Utility v2.0");
    case SyncText::OptionsTitle:
        return QStringLiteral("Options");
    case SyncText::OptionsAutorun:
        return QStringLiteral("&Automatically run when I log in");
    case SyncText::OptionsHideOnStartup:
        return QStringLiteral("&Minimize to system tray upon startup");
    case SyncText::OptionsInterval:
        return QStringLiteral("&Timer interval:");
    case SyncText::OptionsIntervalUnit:
        return QStringLiteral("seconds (10-120)");
    case SyncText::MenuNewSyncPair:
        return QStringLiteral("&New Sync Pair...");
    case SyncText::MenuDeleteSyncPair:
        return QStringLiteral("&Delete Sync Pair");
    case SyncText::MenuSyncNow:
        return QStringLiteral("&Sync Now");
    case SyncText::MenuOptions:
        return QStringLiteral("&Options...");
    case SyncText::MenuExit:
        return QStringLiteral("E&xit");
    case SyncText::MenuHowToUse:
        return QStringLiteral("&How to Use");
    case SyncText::MenuAbout:
        return QStringLiteral("&About...");
    case SyncText::MenuFile:
        return QStringLiteral("&File");
    case SyncText::MenuHelp:
        return QStringLiteral("&Help");
    case SyncText::CommandBarTitle:
        return QStringLiteral("Menu");
    case SyncText::ToolbarTitle:
        return QStringLiteral("Toolbar");
    case SyncText::TrayOpen:
        return QStringLiteral("&Open");
    case SyncText::WizardBrowse:
        return QStringLiteral("B&rowse");
    case SyncText::WizardWelcome:
        return QStringLiteral("Welcome to the Sync Pair Wizard. This wizard will help you set up a "
                              "Sync Pair consisting of a file on your desktop computer and a "
                              "corresponding file on your mobile device.");
    case SyncText::WizardChooseOption:
        return QStringLiteral(
            "Please select one of the following options for the file you want to sync:");
    case SyncText::WizardOptionBoth:
        return QStringLiteral("The file currently exists on both, my desktop computer and "
                              "mobile device");
    case SyncText::WizardOptionDesktopOnly:
        return QStringLiteral(
            "The file exists on my desktop computer but is not yet on my mobile device");
    case SyncText::WizardOptionDeviceOnly:
        return QStringLiteral(
            "The file exists on my mobile device but is not yet on this desktop computer");
    case SyncText::DesktopDocIntroduction:
        return QStringLiteral("Please select the desktop file that will be part of this Sync Pair. "
                              "Press Browse to locate the file from your computer or network.");
    case SyncText::DesktopDocTip:
        return QStringLiteral("Tip: If you are also syncing files with a Pocket PC device through "
                              "the synchronized folder of its partnership, locate the file that "
                              "is in that folder.");
    case SyncText::DesktopDocExamples:
        return QStringLiteral("Examples:\n/mnt/server/share/MyStuff.vk2\n"
                              "/home/tavish/Documents/MyStuff.vk2");
    case SyncText::DeviceDocIntroduction:
        return QStringLiteral("Please select the device file that will be part of this Sync Pair.");
    case SyncText::DeviceDocBrowseHint:
        return QStringLiteral(
            "Instead of typing a file path manually, press Browse to search all "
            "the files on your mobile device and easily select the one you need.");
    case SyncText::DeviceDocExamples:
        return QStringLiteral("Examples:\n\\Storage Card\\My Documents\\Tavish\\MyStuff.vk2\n"
                              "\\Storage\\My Documents\\MyStuff.vk2");
    // Unlike the table, this text and CopyStatus use a "%1" field meant for QString::arg. Passed
    // through FormatPrintfText, the "%1" would be left as it is.
    case SyncText::CopyIntroduction:
        return QStringLiteral("Enter the path (including file name) to where you want to copy "
                              "this file. When you press Next, the file will be copied to this "
                              "path on your %1.");
    case SyncText::CopyStatus:
        return QStringLiteral("Copying file to %1. ** DO NOT turn off or unplug your device **");
    case SyncText::CompareStatus:
        return QStringLiteral("Comparing the desktop file with the device file...");
    case SyncText::DeviceSide:
        return QStringLiteral("device");
    case SyncText::SaveDeviceCareful:
        return QStringLiteral("Please be careful when entering the device path. We suggest you use "
                              "the recommended path for the My Documents folder.");
    case SyncText::SaveDeviceExample:
        return QStringLiteral("Example: \\Storage\\My Documents\\MyStuff.vk2");
    case SyncText::DesktopSide:
        return QStringLiteral("desktop");
    case SyncText::SaveDesktopBrowseHint:
        return QStringLiteral("Press Browse to easily select a folder on your desktop computer.");
    case SyncText::SaveDesktopExample:
        return QStringLiteral("Example:\n/home/tavish/Documents/MyStuff.vk2");
    // This text uses "%s", so it needs FormatPrintfText rather than QString::arg, which would not
    // replace that field.
    case SyncText::OverwriteDesktopFile:
        return QStringLiteral(
            "%s already exists on the desktop. Do you want to overwrite it with the file that "
            "is on your device?");
    case SyncText::FinishIntroduction:
        return QStringLiteral("You have successfully set up a new Sync Pair. The following desktop "
                              "and device files will be synchronized automatically.");
    case SyncText::FinishNoConflicts:
        return QStringLiteral(
            "To prevent sync conflicts, we strongly recommend that you do not open "
            "these files on the desktop and device at the same time.");
    case SyncText::FinishRenamed:
        return QStringLiteral(
            "If either of these files is renamed, deleted or moved, simply delete "
            "this Sync Pair and create a new one. ");
    case SyncText::FinishPressFinish:
        return QStringLiteral("Press Finish to close the wizard and begin synchronizing!");
    }
    // Reached only for a value outside the enumerators, such as a number cast to SyncText; such a
    // value gets an empty text.
    return {};
}

// Walks the format once, copying characters; a "%" followed by "s" or "d" is swapped for the next
// argument, and both characters are skipped. Arguments are inserted as they are and not scanned
// again, so a "%s" inside an argument stays literal. Fields beyond the last argument are copied
// unchanged and spare arguments are dropped: "%s and %s" with {"a"} gives "a and %s". There is no
// "%%" escape: "%%s" with {"x"} gives "%x".
QString FormatPrintfText(const QString& format, std::initializer_list<QString> arguments)
{
    QString text;
    auto argument = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        // The i + 1 bound keeps a "%" at the very end from reading past the format; such a "%" is
        // copied like any other character.
        const bool isField = format.at(i) == u'%' && i + 1 < format.size() &&
                             (format.at(i + 1) == u's' || format.at(i + 1) == u'd');
        // Once the arguments run out, a field falls to the else branch and is copied character by
        // character.
        if (isField && argument != arguments.end()) {
            text += *argument++;
            // Moves onto the field's letter, so the loop's own increment steps past it.
            ++i;
        } else {
            text += format.at(i);
        }
    }
    return text;
}

// An unknown id gives an empty format and therefore an empty result, whatever the arguments.
QString FormatResString(unsigned id, std::initializer_list<QString> arguments)
{
    return FormatPrintfText(LoadResString(id), arguments);
}
