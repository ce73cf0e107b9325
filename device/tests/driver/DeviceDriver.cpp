// A test driver: the real Pocket PC program (application object, main frame, shut-down) with
// its login answered from $VESSIK_TEST_PASSWORD and the commands of the --command= options
// run once it shows its wallet, then closed as the user closes it. It prints the form shown
// at start, so two runs are a real restart of the program.

#include "DeviceProfile.h"
#include "DlgListView.h"
#include "MainFrame.h"
#include "VessikApp.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/PasswordDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace {

class AutoLogin : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<CPasswordDialog*>(watched);
        if (dialog != nullptr && event->type() == QEvent::Show) {
            QTimer::singleShot(0, dialog, [dialog] {
                FindControl<QLineEdit>(dialog, 1010)
                    ->setText(qEnvironmentVariable("VESSIK_TEST_PASSWORD"));
                dialog->findChild<CCustomCommandBar*>()->CommandAction(IDOK)->trigger();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vessik"));
    const DeviceCommandLine device = ParseDeviceCommandLine(QApplication::arguments());
    AutoLogin login;
    application.installEventFilter(&login);

    QStringList arguments;
    QList<int> commands;
    for (const QString& argument : QApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--command="))) {
            commands << argument.mid(10).toInt();
        } else {
            arguments << argument;
        }
    }
    CVessikApp app(device.profile);
    if (!app.InitInstance(arguments)) {
        return 3;
    }
    CMainFrame& frame = *app.MainFrame();
    std::printf("shown=%s\n", frame.IsTreeShown() ? "tree" : "list");
    std::fflush(stdout);
    QTimer::singleShot(0, &frame, [&frame, commands] {
        for (const int command : commands) {
            frame.OnCommand(command);
        }
        frame.close();
    });
    return QApplication::exec();
}
