// Draws the main window over a small wallet of its own, for the README:
//   xvfb-run -a build/tests/vessik_screenshot docs/screenshots/main-window.png
// Its registry, settings and wallet live in temporary folders, never the user's.

#include "CardsView.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "brennic/Field.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/WalletText.h"
#include "walletui/testing/ItemViewTestWallet.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <utility>

namespace {

// Every card made here uses this template; AddCard sets that template's fields by their ids.
constexpr auto kBankTemplate = u"{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}";

// Builds a card in the given category with the given icon and sets each listed field by its id.
// Ids the template lacks are skipped. Notes are attached only when given. Returns the saved card's
// id, or 0 when Save does not return 1.
int AddCard(CDataLayer& wallet, const QString& name, int categoryId, int iconId,
            const std::vector<std::pair<int, const char16_t*>>& values = {},
            const char16_t* notes = nullptr)
{
    CCard card;
    card.SetName(ToText(name));
    card.SetCategoryId(categoryId);
    card.SetIconId(iconId);
    card.SetTemplateId(kBankTemplate);
    for (const auto& [fieldId, value] : values) {
        // A null field means the template has no field with that id, so the value is dropped.
        if (CField* field = card.GetFields()->GetFieldById(fieldId, 1)) {
            (void)field->SetValue(value); // a new field always takes its value
        }
    }
    if (notes != nullptr) {
        card.SetNotes(notes);
    }
    return wallet.Save(&card) == 1 ? static_cast<int>(card.GetId()) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));
    const QStringList arguments = QApplication::arguments();
    // Exactly one argument, the output path, is required; otherwise the program exits with code 2.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: vessik_screenshot OUTPUT.png\n";
        return 2;
    }
    // These are declared before the wallet and the frame, so they are in place before either is
    // made and are removed only after both are destroyed.
    const TemporaryRegistry registry;
    const ScopedEdition edition(Edition::Desktop);
    platform::ProgramFolder programFolder(QStringLiteral(VESSIK_PROGRAM_FOLDER));
    const platform::ScopedService<platform::ProgramFolder> installedFolder(programFolder);
    const platform::OutsideLibrary icons(u"libTolvane.so");
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    ItemViewTestWallet wallet(QStringLiteral("My Wallet.vk2"));
    CDataLayer& layer = wallet.Layer();
    // The frame opens on the category view.
    wallet.services.Settings().StartupType = static_cast<qint32>(StartupView::Categories);

    // This category stays empty; its id is not kept.
    wallet.AddCategory(QStringLiteral("Business"));
    const int personal = wallet.AddCategory(QStringLiteral("Personal"));
    const int current = AddCard(layer, QStringLiteral("Current account"), personal, 150,
                                {{1, u"Northbridge Bank"},
                                 {2, u"Jane Doe"},
                                 {3, u"12345678"},
                                 {4, u"20-00-00"},
                                 {5, u"GB29NWBK60161331926819"}},
                                u"Branch opens 9-17.\nOnline banking: https://bank.example/login\n"
                                u"Questions: mailto:help@bank.example");
    AddCard(layer, QStringLiteral("Library"), personal, 2);
    AddCard(layer, QStringLiteral("Webmail"), personal, 2);
    // Only the first card's result is checked; the two plain cards can fail without notice.
    if (current == 0) {
        QTextStream(stderr) << "could not fill the wallet\n";
        return 1;
    }

    CMainFrame frame;
    const ScopedEditionHooks installedShell(frame);
    // A fixed size gives the image the same dimensions on every run.
    frame.resize(1280, 820);
    frame.show();
    frame.activateWindow();
    frame.RefreshAfterOpen();
    CCustomTreeCtrl& tree = frame.Categories().Tree();
    // Selects the Personal category in the tree and the current account in the card list, so both
    // show as selected in the image.
    tree.setCurrentItem(tree.FindItem(CItemData::TypeCategory, personal));
    CCustomListCtrl& list = frame.CardsView()->List();
    list.setCurrentRow(list.FindItem(CItemData::TypeCard, current));
    list.setFocus();
    // Handles pending events, such as the selection changes, before the frame is grabbed.
    QApplication::processEvents();
    const QString output = arguments.at(1);
    // The widget is rendered into a pixmap and saved to the path; exit code 0 on success, 1
    // otherwise.
    const bool saved = frame.grab().save(output);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << output << '\n';
    return saved ? 0 : 1;
}
