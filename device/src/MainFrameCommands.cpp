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
    namespace Id = DeviceCommand;
    switch (commandId) {
    case Id::NewWallet:
        OnNewWallet();
        break;
    case Id::OpenWallet:
        RestartIdleCountdown();
        emit openWalletRequested();
        break;
    case Id::About:
        RestartIdleCountdown();
        emit aboutRequested();
        break;
    case Id::Exit:
        close();
        break;
    case Id::ChangePassword:
        OnChangePassword();
        break;
    case Id::Find:
        OnFind();
        break;
    case Id::ManageTemplates:
        OnManageTemplates();
        break;
    case Id::PasswordGenerator:
        OnPasswordGenerator();
        break;
    case Id::Options:
        OnOptions();
        break;
    case Id::Up:
        OnUp();
        break;
    case Id::Cut:
        OnEditCut();
        break;
    case Id::Copy:
        OnEditCopy();
        break;
    case Id::Paste:
        OnEditPaste();
        break;
    case Id::Delete:
        OnDelete();
        break;
    case Id::NewCard:
        OnNewCard();
        break;
    case Id::NewCategory:
        OnNewCategory();
        break;
    case Id::EditSelected:
        OnEditSelected();
        break;
    case Id::Favorite:
        OnToggleFavorite();
        break;
    case Id::RecentCards:
    case Id::FavoriteCards:
    case Id::Categories:
        OnViewCardList(commandId);
        break;
    case Id::ViewToggle:
    case Id::TreeView:
    case Id::ListView:
        OnToggleView();
        break;
    default:
        break;
    }
    UpdateCommandUI();
}

bool CMainFrame::CanPaste() const
{
    return m_pActiveView != nullptr && m_itemCommands.CanPaste();
}

void CMainFrame::OnNewWallet()
{
    RestartIdleCountdown();
    OpenWallet(QString(), false);
}

void CMainFrame::OnChangePassword()
{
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
    const bool smallIcons = settings.CardsViewSmallIcons;
    {
        CDlgOptions sheet(settings, this);
        if (sheet.exec() != QDialog::Accepted) {
            return;
        }
    }
    IdleTimer().stop();
    settings.Save();
    settings.NotifyChanged();
    if (settings.CardsViewSmallIcons != smallIcons) {
        m_pListView->List().ShowCategory(0);
    }
    StartIdleTimerBySettings();
}

void CMainFrame::OnUp()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const int categoryId = m_pListView->List().GetCategoryId();
    if (IsTreeShown() || wallet == nullptr || categoryId <= 0) {
        return;
    }
    // Up goes where the category stands: a category cut off from its parent stands at the top.
    CCategoryList categories;
    const WalletAction action(*wallet);
    if (!ReadForUser(*wallet, this, [&] { return wallet->Load(&categories, 0) == 1; })) {
        return;
    }
    m_pListView->List().ShowCategory(CategoryPlaces(categories).ShownParentId(categoryId));
}

void CMainFrame::OnEditCut()
{
    RestartIdleCountdown();
    IsTreeShown() ? m_pTreeView->Tree().CutSelected() : m_pListView->List().CutSelected();
}

void CMainFrame::OnEditCopy()
{
    RestartIdleCountdown();
    IsTreeShown() ? m_pTreeView->Tree().CopySelected() : m_pListView->List().CopySelected();
}

void CMainFrame::OnEditPaste()
{
    if (CanPaste()) {
        m_itemCommands.Paste();
    }
}

void CMainFrame::OnDelete()
{
    m_itemCommands.Delete();
}

void CMainFrame::OnNewCard()
{
    m_itemCommands.NewCard();
}

void CMainFrame::OnNewCategory()
{
    m_itemCommands.NewCategory();
}

void CMainFrame::OnEditSelected()
{
    m_itemCommands.EditSelected();
}

void CMainFrame::OnToggleFavorite()
{
    m_itemCommands.ToggleFavorite();
}

void CMainFrame::OnViewCardList(int commandId)
{
    RestartIdleCountdown();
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
        m_pListView->List().ShowCategory(0);
        break;
    }
}

void CMainFrame::OnToggleView()
{
    if (IsTreeShown()) {
        const CCustomTreeCtrl& tree = m_pTreeView->Tree();
        m_pListView->List().ShowCategory(TreePasteTarget(
            tree.GetSelectedType(), tree.GetSelectedId(), tree.GetSelectedParentId()));
        SwitchView(m_pListView);
        return;
    }
    SwitchView(m_pTreeView);
}
