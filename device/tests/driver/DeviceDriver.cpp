// A test driver: the real Pocket PC program (application object, main frame, shut-down) with
// its login answered from $VESSIK_TEST_PASSWORD and the commands of the --command= options
// run once it shows its wallet, then closed as the user closes it. It prints the form shown
// at start, so two runs are a real restart of the program.
//
// For the README's pictures: --sample=PATH makes a sample wallet (password "secret") and
// ends; --screenshots=FOLDER saves the tree form, the list form and a card's sheet as
// pocket-<device>-tree.png, -list.png and -card.png there.

#include "DeviceProfile.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "MainFrame.h"
#include "VessikApp.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/ProgramFolder.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/PasswordDialog.h"
#include "walletui/WalletText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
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
                FindControl<QLineEdit>(dialog, PasswordDialogControl::Password)
                    ->setText(qEnvironmentVariable("VESSIK_TEST_PASSWORD"));
                dialog->findChild<CCustomCommandBar*>()->CommandAction(IDOK)->trigger();
            });
        }
        return false;
    }
};

// A wallet of a few categories and cards on the built-in templates.
bool MakeSampleWallet(const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(platform::ProgramFolder::current() + QStringLiteral("/Default.ENU"), path)) {
        return false;
    }
    CDataLayer wallet;
    if (wallet.Connect(ToText(path)) != CDataLayer::ConnectNoPassword ||
        wallet.SetPassword(CDataLayer::PasswordAlphanumeric, u"secret") != 1) {
        return false;
    }
    CTemplateList templates;
    if (wallet.Load(&templates) == 0 || templates.GetCount() < 2) {
        return false;
    }
    bool stocked = true;
    const auto category = [&wallet, &stocked](const char16_t* name, int parent) {
        CCategory item;
        item.SetName(name);
        item.SetCategoryId(parent);
        stocked = wallet.Save(&item) == 1 && stocked;
        return static_cast<int>(item.GetId());
    };
    const auto card = [&wallet, &templates, &stocked](const char16_t* name, int categoryId,
                                                      int templ, bool favorite) {
        CCard item;
        item.SetName(name);
        item.SetCategoryId(categoryId);
        item.SetTemplateId(templates.GetTemplate(templ)->GetTemplateId());
        item.SetIconId(templates.GetTemplate(templ)->GetIconId());
        item.SetTextColor(u"#000000");
        item.SetBackColor(u"#FFFFFF");
        item.SetNotes(u"Branch opening hours: 9 to 5");
        item.SetFavorite(favorite ? 1 : 0);
        stocked = wallet.Save(&item) == 1 && stocked;
    };
    const int business = category(u"Business", 0);
    const int personal = category(u"Personal", 0);
    const int banking = category(u"Banking", personal);
    category(u"Travel", personal);
    card(u"Office Network", business, 0, false);
    card(u"Checking Account", banking, 1, true);
    card(u"Savings Account", banking, 1, false);
    card(u"Web Mail", personal, 0, true);
    return stocked;
}

// Saves the main window, each form and a card's sheet as pictures of the device's screen.
void SaveScreenshots(CMainFrame& frame, const QString& folder, const QString& device)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("pocket-%1-").arg(device));
    CCustomTreeCtrl& tree = frame.TreeView().Tree();
    if (!frame.IsTreeShown()) {
        frame.OnCommand(DeviceCommand::ViewToggle);
    }
    tree.expandAll();
    QApplication::processEvents();
    frame.grab().save(stem + QStringLiteral("tree.png"));
    frame.OnCommand(DeviceCommand::ViewToggle);
    CCustomListCtrl& list = frame.ListView().List();
    list.ShowCategory(0);
    QApplication::processEvents();
    frame.grab().save(stem + QStringLiteral("list.png"));

    CCardList favorites;
    if (CurrentWallet()->LoadFavoriteCards(&favorites) == 0 || favorites.GetCount() == 0) {
        return;
    }
    CCard card;
    card.SetId(favorites.GetCard(0)->GetId());
    if (CurrentWallet()->Load(&card, 0) != 1) {
        return;
    }
    // The sheet is pictured once it shows, however long it takes on a busy machine.
    QTimer sheetShown;
    QObject::connect(&sheetShown, &QTimer::timeout, &frame, [stem] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<CDlgCard*>(window); sheet && sheet->isVisible()) {
                sheet->grab().save(stem + QStringLiteral("card.png"));
                sheet->reject();
            }
        }
    });
    sheetShown.start(50);
    frame.OpenCardProperties(card, false);
}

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
    QString screenshots;
    QString deviceName = QStringLiteral("qvga");
    for (const QString& argument : QApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--command="))) {
            commands << argument.mid(10).toInt();
        } else if (argument.startsWith(QLatin1String("--sample="))) {
            return MakeSampleWallet(argument.mid(9)) ? 0 : 4;
        } else if (argument.startsWith(QLatin1String("--screenshots="))) {
            screenshots = argument.mid(14);
        } else {
            if (argument.startsWith(QLatin1String("--device="))) {
                deviceName = argument.mid(9);
            }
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
    QTimer::singleShot(0, &frame, [&frame, commands, screenshots, deviceName] {
        for (const int command : commands) {
            frame.OnCommand(command);
        }
        if (!screenshots.isEmpty()) {
            SaveScreenshots(frame, screenshots, deviceName);
        }
        frame.close();
    });
    return QApplication::exec();
}
