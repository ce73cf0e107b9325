// Renders the action, device and folder pages of the wizard into PNG files for the README:
//   xvfb-run -a build/tests/palvane_screenshots docs/screenshots
// over partnerships and folders of its own, never the user's.

#include "PalvaneApp.h"
#include "PalvaneSheet.h"
#include "PalvaneTestSupport.h"
#include "WizardPages.h"
#include "walletui/ControlIds.h"

#include <QApplication>
#include <QComboBox>
#include <QTextStream>

namespace {

// Lets pending events lay out and paint the page just shown, then grabs the sheet into a PNG.
// Prints what it wrote or failed to write, and returns whether saving succeeded.
bool Save(QWizard& sheet, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    const bool saved = sheet.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << path << '\n';
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // Exactly one argument, the output folder, is accepted. Anything else prints usage and returns
    // 2.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: palvane_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QString output = arguments.at(1);
    QDir().mkpath(output);

    // Lives until main returns, so the temporary registry and documents folder last while the
    // sheet is drawn.
    const SeededRegistry registry;
    const QString sync = QDir(registry.DocumentsFolder()).filePath("Pocket_PC My Documents");
    for (const char* subfolder : {"Personal", "Work"}) {
        QDir().mkpath(sync + "/" + subfolder);
    }
    WriteFile(sync + "/Work/Team.vk2");
    // The partnership names its folder relative to the documents folder, which is the sync folder
    // the subfolders were made in above.
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket PC"),
                                    QStringLiteral("\\Pocket_PC My Documents"));
    // A second device with no briefcase path and no Disabled value, so the device list shows more
    // than one row.
    SeededRegistry::Add({.id = QStringLiteral("7c01e5d2"),
                         .displayName = QStringLiteral("Smartphone"),
                         .oemInfo = QStringLiteral("Maker"),
                         .deviceType = QStringLiteral("SmartPhone")});
    const QString wallet = WriteFile(QDir(registry.Home()).filePath("Wallets/Family.vk2"));

    WizardState state;
    state.walletPath = wallet;
    // The sheet reads its title font from the state, so the font is made before the sheet is
    // built.
    state.titleFont = CPalvaneApp::CreateTitleFont();
    CPalvaneSheet sheet(state);
    sheet.resize(620, 440);
    sheet.show();
    // Each next() advances one page: action, then device, then folder.
    sheet.next();
    bool saved = Save(sheet, output, QStringLiteral("wizard-action.png"));
    sheet.next();
    // Save runs before the "&&", so a failed picture does not keep later pages from being written.
    saved = Save(sheet, output, QStringLiteral("wizard-device.png")) && saved;
    sheet.next();
    auto* subfolders = FindControl<QComboBox>(sheet.currentPage(), DlgCEFolderControl::Subfolders);
    // Selects Work, the subfolder holding Team.vk2, for the folder page's picture.
    subfolders->setCurrentIndex(subfolders->findText(QStringLiteral("Work")));
    saved = Save(sheet, output, QStringLiteral("wizard-folder.png")) && saved;
    // Returns 0 only if every picture was saved.
    return saved ? 0 : 1;
}
