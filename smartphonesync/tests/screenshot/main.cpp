// Draws the main window with two pairs and the log of one run, for the README:
//   xvfb-run -a duvessa_screenshot <out.png>
// Everything it touches lives in a temporary folder.
#include "LogEditCtrl.h"
#include "MainFrame.h"
#include "SyncPair.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A file last written hoursAgo hours ago.
void WriteFile(const QString& path, const QByteArray& bytes, int hoursAgo = 0)
{
    // QFile does not create parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        // Flushing before setFileTime keeps buffered data from being written later, when the file
        // closes, and changing the time again.
        file.flush();
        // The personal device copy ends up two hours older than its desktop copy, while both work
        // copies share one age.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo),
                         QFileDevice::FileModificationTime);
    }
}

void StorePair(const QString& desktop, const QString& device)
{
    CSyncPair pair;
    pair.CreateKey();
    pair.SetDesktopPath(desktop);
    pair.SetDevicePath(device);
    pair.SetDeviceID(QStringLiteral("5ac0ffee"));
    pair.SetDeviceDesc(QStringLiteral("Delcora SP-200"));
    // FileTime counts 100 ns ticks, so 3600 × 10,000,000 ticks puts the last sync one hour ago.
    pair.SetLastSync(SystemTime::FromFileTime(FileTimeFrom(std::chrono::system_clock::now()) -
                                              FileTime(3600) * 10'000'000));
    // Save returns 0 on failure. That is only reported, and the screenshot is still drawn.
    if (pair.Save() == 0) {
        std::fputs("the example pair could not be stored\n", stderr);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Without exactly one output path the program exits with 2.
    if (argc != 2) {
        return 2;
    }
    QTemporaryDir folder;
    const QString root = folder.filePath("phone");
    const QString desktop = folder.filePath("Documents");
    // The registry is redirected into the temporary folder before any pair is stored.
    qputenv("VESSIK_REGISTRY", QFile::encodeName(folder.filePath("registry.db")));
    const QString profile = folder.filePath("phone.ini");
    // root=phone names the phone folder next to this profile, which is the root used above.
    WriteFile(profile, "connected=1\nid=5ac0ffee\ndeviceType=SmartPhone\ndisplayName=Tavish's "
                       "Smartphone\noemInfo=Delcora SP-200\nroot=phone\n");
    qputenv("DUVESSA_DEVICE", QFile::encodeName(profile));
    WriteFile(root + "/My Documents/Personal.vk2", "device copy", 2);
    WriteFile(root + "/Storage Card/Work.vk2", "device copy", 3);
    WriteFile(desktop + "/Personal.vk2", "desktop copy", 0);
    WriteFile(desktop + "/Work.vk2", "desktop copy", 3);
    StorePair(desktop + "/Personal.vk2", "\\My Documents\\Personal.vk2");
    StorePair(desktop + "/Work.vk2", "\\Storage Card\\Work.vk2");

    CSyncOptions options;
    CMainFrame frame(options, TrayPresence::Absent);
    frame.resize(760, 460);
    frame.show();
    // The spy is connected before OnSyncNow so a quick run's signal is not missed.
    QSignalSpy finished(&frame, &CMainFrame::runFinished);
    frame.OnSyncNow();
    // A run that does not finish within 30 seconds ends the program with 1.
    if (!finished.wait(30'000)) {
        return 1;
    }
    // Pending events are processed so the last log updates are drawn before the window is
    // captured.
    QApplication::processEvents();
    // The exit code is 0 only when the image was saved to the given path.
    return frame.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
