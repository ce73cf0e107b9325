#include "SyncStrings.h"

#include <QHash>

namespace {

const QHash<unsigned, QString>& table()
{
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

QString LoadResString(unsigned id)
{
    return table().value(id);
}

QString FormatPrintfText(const QString& format, std::initializer_list<QString> arguments)
{
    QString text;
    auto argument = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const bool isField = format.at(i) == u'%' && i + 1 < format.size() &&
                             (format.at(i + 1) == u's' || format.at(i + 1) == u'd');
        if (isField && argument != arguments.end()) {
            text += *argument++;
            ++i;
        } else {
            text += format.at(i);
        }
    }
    return text;
}

QString FormatResString(unsigned id, std::initializer_list<QString> arguments)
{
    return FormatPrintfText(LoadResString(id), arguments);
}
