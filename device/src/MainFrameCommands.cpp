// The main frame's command handlers; the item commands are the shared ones, over the
// program's forms.

#include "DlgListView.h"
#include "DlgOptions.h"
#include "DlgTemplateManager.h"
#include "DlgTreeView.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "walletui/AppSettings.h"
#include "walletui/CategoryPlaces.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgFind.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/OpenWallet.h"
#include "walletui/PasswordChange.h"
#include "walletui/PasswordGenerator.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/SharedWallet.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WriteFailure.h"

#include <QApplication>

void CMainFrame::OnCommand(int commandId)
{
    // Every command of a menu, soft key, button or context menu runs; the menus grey what
    // the rules refuse.
    (void)m_commands.Run(commandId);
    // A command can change the selection, the form or the clipboard, so enabling is refreshed
    // after every run, whatever Run returned.
    UpdateCommandUI();
}

void CMainFrame::AddCommands()
{
    namespace Id = DeviceCommand;
    // Paste is left out of the shared item commands so it can be registered next with its own
    // guard.
    AddItemCommands(m_commands, m_itemCommands, ItemCommands(Edition::Device), {Id::Paste});
    // A paste the menus would not offer (nothing that can go there, or a wallet that can no
    // longer say) does nothing, as on the desktop.
    m_commands.Add(Id::Paste, [this](int) {
        if (CanPaste()) {
            m_itemCommands.Paste();
        }
    });
    // Turns a member function into the table's handler, which takes the command id; the id is
    // ignored.
    const auto frame = [this](void (CMainFrame::*handler)()) {
        return [this, handler](int) { (this->*handler)(); };
    };
    m_commands.Add(Id::NewWallet, frame(&CMainFrame::OnNewWallet));
    m_commands.Add(Id::OpenWallet, [this](int) { emit openWalletRequested(); });
    m_commands.Add(Id::About, [this](int) { emit aboutRequested(); });
    m_commands.Add(
        Id::Exit, [this](int) { close(); }, CommandActivity::Application);
    m_commands.Add(Id::ChangePassword, frame(&CMainFrame::OnChangePassword),
                   CommandActivity::OwnCountdown);
    m_commands.Add(Id::Find, frame(&CMainFrame::OnFind));
    m_commands.Add(Id::ManageTemplates, frame(&CMainFrame::OnManageTemplates));
    m_commands.Add(Id::PasswordGenerator, frame(&CMainFrame::OnPasswordGenerator));
    m_commands.Add(Id::Options, frame(&CMainFrame::OnOptions));
    m_commands.Add(Id::Up, frame(&CMainFrame::OnUp));
    // The three card-list commands share one handler, which branches on the id it gets.
    for (const int list : {Id::RecentCards, Id::FavoriteCards, Id::Categories}) {
        m_commands.Add(list, [this](int id) { OnViewCardList(id); });
    }
    for (const int toggle : {Id::ViewToggle, Id::TreeView, Id::ListView}) {
        m_commands.Add(toggle, frame(&CMainFrame::OnToggleView), CommandActivity::OwnCountdown);
    }
}

bool CMainFrame::CanPaste() const
{
    return m_itemCommands.CanPaste();
}

void CMainFrame::OnNewWallet()
{
    RestartIdleCountdown();
    OpenWallet(QString(), false);
}

void CMainFrame::OnChangePassword()
{
    // Without an open wallet the command does nothing.
    if (CDataLayer* wallet = CurrentWallet()) {
        ChangePasswordFlow(
            *wallet, [](CDataLayer& layer) { return SetPasswordFlow(layer); }, this);
    }
}

void CMainFrame::OnFind()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgFind dialog(this);
    // Cards from the find dialog open in edit mode, and the dialog shows a card again only when
    // the sheet says it was saved.
    connect(&dialog, &CDlgFind::cardOpenRequested, this, [this, &dialog](CCard& card) {
        if (OpenCardProperties(card, true)) {
            dialog.ShowChangedCard(card);
        }
    });
    dialog.exec();
}

void CMainFrame::OnManageTemplates()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgTemplateManager dialog(this);
    dialog.exec();
}

void CMainFrame::OnPasswordGenerator()
{
    RestartIdleCountdown();
    ShowPasswordGenerator(this);
}

void CMainFrame::OnOptions()
{
    RestartIdleCountdown();
    CAppSettings& settings = CAppSettings::current();
    // The icon setting is read before the sheet runs so a change can be detected afterwards.
    const bool smallIcons = settings.CardsViewSmallIcons;
    {
        // The sheet lives in its own scope, so it is destroyed before the settings are saved and
        // listeners are told.
        CDlgOptions sheet(settings, this);
        if (sheet.exec() != QDialog::Accepted) {
            return;
        }
    }
    // The idle timer is stopped while the settings are saved and announced, then started again
    // from them.
    IdleTimer().stop();
    settings.Save();
    settings.NotifyChanged();
    if (settings.CardsViewSmallIcons != smallIcons) {
        // A change of icon size rebuilds the list, at the top category.
        m_pListView->List().ShowCategory(0);
    }
    StartIdleTimerBySettings();
}

void CMainFrame::OnUp()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const int categoryId = m_pListView->List().GetCategoryId();
    // Up works only in the list form, with a wallet, below the top category; an id of 0 or less
    // means the list is already at the top.
    if (IsTreeShown() || wallet == nullptr || categoryId <= 0) {
        return;
    }
    // Up goes where the category stands: a category cut off from its parent stands at the top.
    CCategoryList categories;
    const WalletAction action(*wallet);
    // Only a Load result of 1 counts as success; on failure the list stays where it is.
    if (!ReadForUser(*wallet, this, [&] { return wallet->Load(&categories, 0) == 1; })) {
        return;
    }
    m_pListView->List().ShowCategory(CategoryPlaces(categories).ShownParentId(categoryId));
}

void CMainFrame::OnViewCardList(int commandId)
{
    RestartIdleCountdown();
    // The list form is switched to when the tree is shown or no form has been shown yet.
    if (IsTreeShown() || m_pActiveView == nullptr) {
        SwitchView(m_pListView);
    }
    switch (commandId) {
    case DeviceCommand::RecentCards:
        m_pListView->ShowRecentCards();
        break;
    case DeviceCommand::FavoriteCards:
        m_pListView->ShowFavoriteCards();
        break;
    default:
        // Categories, and any other id, falls here and shows the top category.
        m_pListView->List().ShowCategory(0);
        break;
    }
}

void CMainFrame::OnToggleView()
{
    if (IsTreeShown()) {
        const CCustomTreeCtrl& tree = m_pTreeView->Tree();
        // The list opens on the category TreePasteTarget derives from the tree's selected type, id
        // and parent id, and only then becomes the shown form.
        m_pListView->List().ShowCategory(TreePasteTarget(
            tree.GetSelectedType(), tree.GetSelectedId(), tree.GetSelectedParentId()));
        SwitchView(m_pListView);
        return;
    }
    SwitchView(m_pTreeView);
}
