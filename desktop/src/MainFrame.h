#pragma once

#include "DesktopCommandRules.h"
#include "DesktopCommandViews.h"
#include "DlgTemplateLinks.h"
#include "walletui/EditionHooks.h"
#include "walletui/ItemData.h"
#include "walletui/WalletFrame.h"

#include <QIcon>
#include <memory>

class CCard;
class CCardsView;
class CDetailsView;
class CDlgCategories;
class CDlgEasyFind;
class CDlgTemplatesCurrView;
class CNotesView;
class CPageNavigator;
class CSplitterWndEx;
class CTemplatesView;
class DesktopCommands;
class QAction;
enum class EasyFindList : int;

// The desktop program's one top-level window: menu bar, toolbar and status bar around the
// page navigator, the card list (or, on the Templates page, the templates view) and the
// details pane over the notes pane, in three nested splitters. It wires the panes: the
// navigator and the card list announce a category, a recent or favourite list or a card, and
// its slots update the list, the details and the notes together. It is the edition's shell
// for the shared interface, which the application object installs.
class CMainFrame : public WalletFrame, public DesktopEditionHooks
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Shows the notes row with the text, or hides it for an empty text.
    void ShowNotes(const QString& text);
    void SetTitleFromWallet();
    QAction* CommandAction(int commandId) const;
    // The widget of the panes that has the keyboard focus, also while a menu opened from the
    // keyboard holds it.
    QWidget* PaneFocusWidget() const;

    CCardsView* CardsView() const { return m_pCardsView; }
    CTemplatesView* TemplatesView() const { return m_pTemplatesView; }
    CDetailsView& DetailsView() const { return *m_pDetailsView; }
    CNotesView& NotesView() const { return *m_pNotesView; }
    CDlgCategories& Categories() const { return *m_dlgCategories; }
    CDlgEasyFind& EasyFind() const { return *m_dlgEasyFind; }
    CDlgTemplatesCurrView& TemplatesCurrView() const { return *m_dlgTemplatesCurrView; }
    CDlgTemplateLinks& TemplateLinks() const { return *m_dlgTemplateLinks; }
    CPageNavigator& Navigator() const { return *m_wndNavigator; }
    NavigatorPage SelectedNavigatorPage() const;
    void SelectNavigatorPage(NavigatorPage page);
    CSplitterWndEx& OuterSplitter() const { return *m_wndSplitterOuter; }
    CSplitterWndEx& CardsSplitter() const { return *m_wndSplitterCards; }
    CSplitterWndEx& DetailsSplitter() const { return *m_wndSplitterDetails; }

    // Stores the pane sizes and the navigator's expanded count into the settings.
    void SaveLayoutToSettings();

    // The bars' context menu: Menu Bar, Toolbar and Status Bar, so that a hidden bar can be
    // shown again.
    QMenu* createPopupMenu() override;

    // DesktopEditionHooks
    void RefreshAfterOpen() override;
    bool IsSyncRecommended(const QString& walletPath) override;
    bool LaunchSyncFlow() override;
    QString LoadRememberedPassword(CDataLayer& layer) override;
    void SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember) override;
    bool Sqlite3Upgrade(const QString& walletPath) override;
    IdleWarningAnswer ShowIdleWarning(int remainingSeconds) override;
    QWidget* CreateCopyButton(QWidget& edit) override;
    void SetCopyButtonBackColor(QWidget& button, const QColor& color) override;
    QString GetWebLink(int linkNumber) override;
    void ShowWaitText(const QString& text) override;
    QWidget* DialogOwner() override;

    // Runs the card dialog on a card loaded in full, or on a new card without an id, and
    // saves it; true when the card was changed and saved.
    [[nodiscard]] bool EditCard(CCard& card);

public slots:
    // Shows the category (id above 0) in the card list, else no category; clears the details.
    void ShowCategory(int categoryId);
    // Shows the list's cards; nothing on the Templates page.
    void ShowEasyFindList(EasyFindList list);
    // Shows the card read-only in the details pane and records it as viewed; 0 clears.
    void ShowCardDetails(int cardId);
    void ShowTemplatesView();
    void ShowCardsView();
    // Brings the window to the front in its normal size (a second copy was started).
    void ActivateFromOtherInstance() override;
    // The recently opened wallets the File menu lists, newest first.
    void ShowRecentFiles(const QStringList& paths);
    // Loads the card in full and runs the card dialog on it; nothing when it does not load.
    void EditCardById(int cardId);
    // Tab in the Easy Find tree: on to the category tree, or back to the card list.
    void MoveFocusFromEasyFind(bool shift);
    // Tab in the card list: on to the details, or back to the tree.
    void MoveFocusFromCardList(bool shift);
    // Tab in the category tree: on to the card list, or back to the Easy Find tree.
    void MoveFocusFromCategoryTree(bool shift);
    // Gives the templates view, when present, small or large icons.
    void ApplyTemplatesIconSize(bool smallIcons);
    // Runs a task of the Template Tasks pane on the templates view, when present.
    void OnTemplateTask(CDlgTemplateLinks::LinkId task);

    // A command by its identifier, as a menu, the toolbar or a context menu sends it.
    void OnCommand(int commandId);

    // Command handlers (MainFrameCommands.cpp).
    void OnNewWallet();
    void OnChangePassword();
    void OnWalletInformation();
    void OnSynchronizeWallet();
    void OnImportExport();
    void OnDelete();
    void OnEditSelected();
    void OnFind();
    void OnTogglePasswords();
    void OnViewPage(int commandId);
    void OnViewIconSize(int commandId);
    void OnPasswordGenerator();
    void OnOptions();
    void OnHelpLink(int commandId);

signals:
    // Beside the shared application commands: open a wallet of the recent list.
    void openRecentWalletRequested(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateClient();
    void CreateBars();
    void CreateCardsView();
    void ClearDetails();
    // Only the navigator tree whose choice the card list shows draws its selection.
    void ShowFollowedNavigatorSelection();
    void OnNavigatorSelection(int pageIndex);
    void RestoreWindowPlacement();
    void SaveWindowPlacement() const;

    CCardsView* m_pCardsView = nullptr;
    CDetailsView* m_pDetailsView = nullptr;
    CNotesView* m_pNotesView = nullptr;
    CTemplatesView* m_pTemplatesView = nullptr;
    CDlgCategories* m_dlgCategories = nullptr;
    CDlgEasyFind* m_dlgEasyFind = nullptr;
    CDlgTemplatesCurrView* m_dlgTemplatesCurrView = nullptr;
    CDlgTemplateLinks* m_dlgTemplateLinks = nullptr;
    CPageNavigator* m_wndNavigator = nullptr;
    CSplitterWndEx* m_wndSplitterOuter = nullptr;
    CSplitterWndEx* m_wndSplitterCards = nullptr;
    CSplitterWndEx* m_wndSplitterDetails = nullptr;
    std::unique_ptr<DesktopCommands> m_commands;
    DesktopCommandViews m_itemViews{*this};
    ItemCommandHandlers m_itemCommands{m_itemViews};
    bool m_layoutSaved = false;
};
