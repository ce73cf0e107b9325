// The main frame's command handlers; the item commands are the shared ones, over the item
// view that holds the focus.

#include "CardsView.h"
#include "DesktopCommands.h"
#include "DetailsView.h"
#include "DlgDbInfo.h"
#include "DlgOptions.h"
#include "DlgTemplatesCurrView.h"
#include "HarbelLibrary.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "PageNavigator.h"
#include "RememberedPassword.h"
#include "TemplatesView.h"
#include "WebLinks.h"
#include "WizardBinding.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/ShellOpen.h"
#include "walletui/AppSettings.h"
#include "walletui/DlgFind.h"
#include "walletui/IdleTimer.h"
#include "walletui/OpenWallet.h"
#include "walletui/PasswordChange.h"
#include "walletui/PasswordGenerator.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"

// Passes OpenWallet an empty path and false, and leaves the rest to it.
void CMainFrame::OnNewWallet()
{
    OpenWallet(QString(), false);
}

void CMainFrame::OnChangePassword()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    QString newPassword;
    // The lambda is the step that sets the new password; through the pointer it also copies that
    // password into newPassword, which stays empty unless the flow fills it.
    const PasswordChangeResult result = ChangePasswordFlow(
        *wallet,
        [&newPassword](CDataLayer& layer) { return SetPasswordFlow(layer, {}, &newPassword); },
        this);
    // Only a completed change updates the remembered password, and the user hears about it only
    // when that update fails.
    if (result == PasswordChangeResult::Changed &&
        !ReplaceRememberedPassword(*wallet, newPassword)) {
        ReportPasswordNotForgotten(this);
    }
}

void CMainFrame::OnWalletInformation()
{
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgDbInfo dialog(this);
    dialog.exec();
}

void CMainFrame::OnSynchronizeWallet()
{
    // The object lives until the handler returns, so it covers the whole sync flow.
    const IdleCountdownSuspension suspension;
    // The flow itself tells the user what it could not do and shows whatever is open after.
    (void)::LaunchSyncFlow();
}

void CMainFrame::OnImportExport()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    const IdleCountdownSuspension suspension;
    // A nonzero result refreshes the views in the same way as after opening; a zero result leaves
    // them as they were.
    if (harbel::DoImportExport(*wallet) != 0) {
        RefreshAfterOpen();
    }
}

void CMainFrame::OnDelete()
{
    // On the Templates page, deleting acts on the templates view only and the shared item commands
    // are not run.
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (m_pTemplatesView != nullptr) {
            m_pTemplatesView->DeleteSelected();
        }
        return;
    }
    // The focus is read before the delete, so afterwards it goes back to the category tree when
    // the delete started there, and to the card list otherwise.
    const CommandFocus focus = FocusedItemView(*this);
    m_itemCommands.Delete();
    if (focus == CommandFocus::CategoryTree) {
        m_dlgCategories->Tree().setFocus();
    } else if (m_pCardsView != nullptr) {
        m_pCardsView->List().setFocus();
    }
}

void CMainFrame::OnEditSelected()
{
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (m_pTemplatesView != nullptr) {
            m_pTemplatesView->EditSelected();
        }
        return;
    }
    m_itemCommands.EditSelected();
}

void CMainFrame::OnFind()
{
    CDlgFind dialog(this);
    // Capturing the dialog by reference works because the signal can only arrive during exec,
    // while the dialog exists. After a saved edit, the find results show the changed card.
    connect(&dialog, &CDlgFind::cardOpenRequested, this, [this, &dialog](CCard& card) {
        if (EditCard(card)) {
            dialog.ShowChangedCard(card);
        }
    });
    dialog.exec();
}

void CMainFrame::OnTogglePasswords()
{
    CCardInspector& inspector = m_pDetailsView->Inspector();
    if (inspector.HasCard()) {
        inspector.TogglePasswordMasks();
    }
}

void CMainFrame::OnViewPage(int commandId)
{
    // Any command other than TemplatesPage selects the Categories page.
    SelectNavigatorPage(commandId == CommandId::TemplatesPage ? NavigatorPage::Templates
                                                              : NavigatorPage::Categories);
}

void CMainFrame::OnViewIconSize(int commandId)
{
    CAppSettings& settings = CAppSettings::current();
    const bool small = commandId == CommandId::SmallIcons;
    // The icon size applies to the page on view. An unchanged setting returns at once, without a
    // refill.
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (settings.TemplatesViewSmallIcons == small) {
            return;
        }
        settings.TemplatesViewSmallIcons = small;
        m_dlgTemplatesCurrView->ApplyIconSize();
        return;
    }
    if (settings.CardsViewSmallIcons == small) {
        return;
    }
    settings.CardsViewSmallIcons = small;
    if (m_pCardsView != nullptr) {
        // Small icons give list style and large icons give icon style; the refill keeps the
        // selected card.
        SetListViewStyle(&m_pCardsView->List(), small ? ListViewStyle::List : ListViewStyle::Icon);
        m_pCardsView->RefillKeepingSelection();
    }
}

void CMainFrame::OnPasswordGenerator()
{
    ShowPasswordGenerator(this);
}

void CMainFrame::OnHelpLink(int commandId)
{
    // A command with no web link gives an empty optional and does nothing. ::GetWebLink is the
    // free function, not the override.
    if (const std::optional<int> link = WebLinkOfCommand(commandId)) {
        platform::ShellOpen::open(::GetWebLink(*link));
    }
}

void CMainFrame::OnOptions()
{
    CDlgOptions dialog(this);
    // Only an accepted dialog restarts the idle timer, because the settings may have changed.
    if (dialog.exec() == QDialog::Accepted) {
        StartIdleTimerBySettings();
    }
}

void CMainFrame::EditCardById(int cardId)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCard card;
    if (LoadCardForUser(*wallet, cardId, card, this)) {
        // The dialog saved what the user changed and the views show it; a cancelled or
        // refused edit leaves them as they were: nothing to redo either way.
        (void)EditCard(card);
    }
}

bool CMainFrame::EditCard(CCard& card)
{
    return m_itemCommands.EditCard(card, true);
}
