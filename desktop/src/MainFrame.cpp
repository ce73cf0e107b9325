/*
 * The desktop main window. An outer splitter holds the page navigator and a cards splitter. The
 * cards splitter's first pane is the card list or the templates view, and its second is a vertical
 * splitter with the details inspector above the notes. Navigator panes report selections through
 * signals to ShowCategory, ShowEasyFindList, OnTemplateTask and ApplyTemplatesIconSize, and the
 * card list reports card choices to ShowCardDetails. Changing the navigator page swaps the card
 * list and the templates view in place. Menus, bars and commands belong to DesktopCommands. Pane
 * sizes and window placement come from the installed settings at construction and are written back
 * once, on close or destruction.
 */
#include "MainFrame.h"

#include "CardsView.h"
#include "ClippedBarStyle.h"
#include "CopyButton.h"
#include "DesktopCommands.h"
#include "DetailsView.h"
#include "DlgIdleWarning.h"
#include "DlgTemplateLinks.h"
#include "DlgTemplatesCurrView.h"
#include "HarbelLibrary.h"
#include "NavigatorPanes.h"
#include "NotesView.h"
#include "PageNavigator.h"
#include "ProgramIcons.h"
#include "RememberedPassword.h"
#include "SplitterWndEx.h"
#include "TemplatesView.h"
#include "WebLinks.h"
#include "WindowPlacement.h"
#include "WizardBinding.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/QtDebugTrace.h"
#include "platform/ShellOpen.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/IdleTimer.h"
#include "walletui/RecentCards.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/WriteFailure.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <utility>

namespace {

constexpr int kCategoriesPage = 101;
constexpr int kEasyFindPane = 168;
constexpr int kAllCategoriesPane = 167;
constexpr int kTemplatesPage = 146;
constexpr int kTemplateTasksPane = 147;
constexpr int kCurrentViewPane = 149;

// The first line of a string-table text.
QString FirstLine(const QString& text)
{
    // A string-table text may hold several lines separated by newlines; only the first one is used
    // here.
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : WalletFrame(parent), m_commands(std::make_unique<DesktopCommands>(*this))
{
    setWindowTitle(FirstLine(LoadResString(kDocumentTemplateString)));
    setWindowIcon(ProgramIcon(ProgramIconId::Program));
    // The order matters. CreateClient needs m_commands for the context-menu rules.
    // RestoreWindowPlacement comes last, because restoreState can only restore toolbars that
    // already exist and it toggles the menu and status bars.
    CreateClient();
    CreateBars();
    RestoreWindowPlacement();
    // Every widget's events pass through eventFilter; events of other windows are handed on
    // untouched.
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    // Also reached after closeEvent; m_layoutSaved makes this second save a no-op.
    SaveLayoutToSettings();
}

void CMainFrame::CreateBars()
{
    m_commands->CreateMenuBar(m_itemCommands);
    m_commands->CreateToolBar();
    m_commands->CreateStatusBar();
    // The style goes to the menu bar and to the first toolbar found among the children.
    for (QWidget* bar :
         {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(findChild<QToolBar*>())}) {
        bar->setStyle(&ClippedBarStyle::Instance());
    }
    // Moving through a menu is user activity.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        // hovered fires as the pointer or keys move over menu items, and each such move restarts
        // the countdown.
        connect(menu, &QMenu::hovered, this, [] { RestartIdleCountdown(); });
    }
}

void CMainFrame::CreateClient()
{
    CAppSettings& settings = CAppSettings::current();
    m_wndSplitterOuter = new CSplitterWndEx(Qt::Horizontal, this);
    SetControlId(m_wndSplitterOuter, PaneId::First);
    m_wndNavigator = new CPageNavigator(m_wndSplitterOuter);
    m_wndSplitterOuter->addWidget(m_wndNavigator);

    m_wndSplitterCards = new CSplitterWndEx(Qt::Horizontal, m_wndSplitterOuter);
    SetControlId(m_wndSplitterCards, PaneId::Second);
    m_wndSplitterOuter->addWidget(m_wndSplitterCards);
    CreateCardsView();

    m_wndSplitterDetails = new CSplitterWndEx(Qt::Vertical, m_wndSplitterCards);
    SetControlId(m_wndSplitterDetails, PaneId::Second);
    m_wndSplitterCards->addWidget(m_wndSplitterDetails);
    m_pDetailsView = new CDetailsView(m_wndSplitterDetails);
    m_wndSplitterDetails->addWidget(m_pDetailsView);
    m_pNotesView = new CNotesView(m_wndSplitterDetails);
    m_wndSplitterDetails->addWidget(m_pNotesView);

    // Stretch on the second pane of each splitter: when the window grows, the extra space goes
    // there, and the first pane keeps its stored size.
    m_wndSplitterOuter->setStretchFactor(1, 1);
    m_wndSplitterCards->setStretchFactor(1, 1);
    m_wndSplitterDetails->setStretchFactor(1, 1);
    m_wndSplitterOuter->SetFirstPaneSize(int(settings.NavigatorWidth));
    m_wndSplitterCards->SetFirstPaneSize(int(settings.CardsViewWidth));
    m_wndSplitterDetails->SetFirstPaneSize(int(settings.DetailsViewHeight));
    setCentralWidget(m_wndSplitterOuter);

    // The Easy Find and Current View panes are 3.5 small-icon heights tall. For example, a height
    // of 16 gives 56; the int conversion drops any fraction.
    const int easyFindHeight = int(settings.SmallIconHeight * 3.5);
    m_dlgEasyFind = new CDlgEasyFind(m_wndNavigator);
    connect(m_dlgEasyFind, &CDlgEasyFind::listSelected, this, &CMainFrame::ShowEasyFindList);
    connect(m_dlgEasyFind, &CDlgEasyFind::tabPressed, this, &CMainFrame::MoveFocusFromEasyFind);
    m_dlgCategories = new CDlgCategories(m_wndNavigator);
    connect(m_dlgCategories, &CDlgCategories::categorySelected, this, &CMainFrame::ShowCategory);
    connect(m_dlgCategories, &CDlgCategories::commandTriggered, this, &CMainFrame::OnCommand);
    connect(&m_dlgCategories->Tree(), &CCustomTreeCtrl::tabPressed, this,
            &CMainFrame::MoveFocusFromCategoryTree);
    // A renamed category's new name reaches the card list's caption.
    connect(&m_dlgCategories->Tree(), &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) {
                const CItemData* record = CCustomTreeCtrl::ItemData(item);
                // Only category items are relayed, and only while a card list exists. While the
                // templates view is shown, m_pCardsView is null.
                if (m_pCardsView != nullptr && record != nullptr &&
                    record->GetType() == CItemData::TypeCategory) {
                    m_pCardsView->ShowCategoryName(record->GetId(), item->text(0));
                }
            });
    m_dlgCategories->Tree().SetCommandRules(
        m_commands->ContextMenuRules(CommandFocus::CategoryTree));
    const int categoriesPage = m_wndNavigator->AddPage(LoadResString(kCategoriesPage),
                                                       ProgramIcon(ProgramIconId::CategoriesPage));
    m_wndNavigator->AddPane(categoriesPage, LoadResString(kEasyFindPane), *m_dlgEasyFind,
                            easyFindHeight);
    m_wndNavigator->AddPane(categoriesPage, LoadResString(kAllCategoriesPane), *m_dlgCategories);

    m_dlgTemplatesCurrView = new CDlgTemplatesCurrView(m_wndNavigator);
    connect(m_dlgTemplatesCurrView, &CDlgTemplatesCurrView::iconSizeChosen, this,
            &CMainFrame::ApplyTemplatesIconSize);
    m_dlgTemplateLinks = new CDlgTemplateLinks(m_wndNavigator);
    connect(m_dlgTemplateLinks, &CDlgTemplateLinks::taskRequested, this,
            &CMainFrame::OnTemplateTask);
    const int templatesPage = m_wndNavigator->AddPage(LoadResString(kTemplatesPage),
                                                      ProgramIcon(ProgramIconId::TemplatesPage));
    m_wndNavigator->AddPane(templatesPage, LoadResString(kCurrentViewPane), *m_dlgTemplatesCurrView,
                            easyFindHeight);
    m_wndNavigator->AddPane(templatesPage, LoadResString(kTemplateTasksPane), *m_dlgTemplateLinks);
    m_wndNavigator->SetExpandedCount(settings.NavigatorExpandedCount);
    connect(m_wndNavigator, &CPageNavigator::selectionChanged, this,
            &CMainFrame::OnNavigatorSelection);

    // The notes row starts hidden and appears only through ShowNotes with non-empty text.
    m_wndSplitterDetails->HideRow(1);
}

void CMainFrame::RefreshAfterOpen()
{
    // Every opened wallet starts on the Categories page with empty notes, before the startup view
    // is chosen.
    SelectNavigatorPage(NavigatorPage::Categories);
    SetTitleFromWallet();
    m_pDetailsView->Inspector().SetWallet(CurrentWallet());
    m_dlgCategories->Tree().Reload();
    ShowNotes(QString());

    ShowStartupView(CAppSettings::current(), CurrentWallet(),
                    {.showRecentCards =
                         [this] {
                             m_dlgEasyFind->Tree().SelectList(EasyFindList::RecentCards);
                             m_dlgEasyFind->OnSelChangedTree();
                             m_pCardsView->List().setFocus();
                         },
                     .showFavoriteCards =
                         [this] {
                             m_dlgEasyFind->Tree().SelectList(EasyFindList::FavoriteCards);
                             m_dlgEasyFind->OnSelChangedTree();
                             // An empty favourites list returns false and keeps the focus where it
                             // is.
                             if (m_pCardsView->List().count() == 0) {
                                 return false;
                             }
                             m_pCardsView->List().setFocus();
                             return true;
                         },
                     .showCategories =
                         [this] {
                             m_dlgCategories->OnSelChangedTree();
                             m_dlgCategories->Tree().setFocus();
                         }});
}

void CMainFrame::SetTitleFromWallet()
{
    const QString titleText = LoadResString(kDocumentTemplateString);
    CDataLayer* wallet = CurrentWallet();
    // For example, a wallet at /home/u/w.vk2 gives "w.vk2 - " followed by the string-table text.
    // Without a path, only that text is used.
    const QString fileTitle = wallet != nullptr && wallet->GetDbPath() != nullptr
                                  ? QFileInfo(FromText(wallet->GetDbPath())).fileName()
                                  : QString();
    const QString text =
        fileTitle.isEmpty() ? titleText : QStringLiteral("%1 - %2").arg(fileTitle, titleText);
    setWindowTitle(FirstLine(text));
}

void CMainFrame::ShowCategory(int categoryId)
{
    if (m_pCardsView != nullptr) {
        CDataLayer* wallet = CurrentWallet();
        CCategory category;
        category.SetId(categoryId);
        bool loaded = false;
        // An id of 0 or less, or no open wallet, shows no category.
        if (categoryId > 0 && wallet != nullptr) {
            // The caption and the list are one action: one wait for a busy wallet.
            const WalletAction action(*wallet);
            // A category that is not there shows as none; one that could not be read leaves
            // what is shown, unless the wallet refused it as damaged.
            const bool read = ReadForUser(*wallet, this, [&] {
                // Load returns 1 on success. A missing category gives no failure, so the lambda
                // reports a successful read and the list shows nothing.
                loaded = wallet->Load(&category) == 1;
                return loaded || wallet->GetLastFailure() == CDataLayer::FailureNone;
            });
            // A read error leaves the current list, unless the wallet was reported damaged; then
            // the list is emptied.
            if (!read && !WalletDamaged(*wallet)) {
                return;
            }
            m_pCardsView->ShowCategory(loaded ? &category : nullptr);
        } else {
            m_pCardsView->ShowCategory(nullptr);
        }
    }
    // Reached also without a card list, so the details and the pane highlight are always reset.
    ClearDetails();
    ShowFollowedNavigatorSelection();
}

void CMainFrame::ShowEasyFindList(EasyFindList list)
{
    if (m_pCardsView == nullptr || list == EasyFindList::None) {
        return;
    }
    ClearDetails();
    if (list == EasyFindList::RecentCards) {
        m_pCardsView->ShowRecentCards();
    } else if (list == EasyFindList::FavoriteCards) {
        m_pCardsView->ShowFavoriteCards();
    }
    ShowFollowedNavigatorSelection();
}

void CMainFrame::ShowFollowedNavigatorSelection()
{
    if (m_pCardsView == nullptr) {
        return;
    }
    // Any display mode other than a category's card set counts as an Easy Find list, so Easy Find
    // gets the highlight.
    const bool easyFind = m_pCardsView->DisplayMode() != CCustomListCtrl::CardSetCategory;
    m_dlgEasyFind->ShowSelection(easyFind);
    m_dlgCategories->ShowSelection(!easyFind);
}

void CMainFrame::ShowCardDetails(int cardId)
{
    // Card id 0 means no card is selected.
    if (cardId == 0) {
        ClearDetails();
        return;
    }
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCard card;
    // The action covers both the load and the display, so a busy wallet causes only one wait.
    const WalletAction action(*wallet);
    if (!LoadCardForUser(*wallet, cardId, card, this)) {
        // Never the card shown before, nor anything of this one.
        ClearDetails();
        return;
    }
    m_pDetailsView->Inspector().SetWallet(wallet);
    m_pDetailsView->Inspector().ShowCard(&card);
    m_pDetailsView->update();
    // When the inspector did not take the card, the notes stay empty and the card is not recorded
    // as viewed.
    if (!m_pDetailsView->Inspector().HasCard()) {
        ShowNotes(QString());
        return;
    }
    ShowNotes(FromText(card.GetNotes()));
    RecordViewedCard(*wallet, cardId);
}

void CMainFrame::ShowNotes(const QString& text)
{
    m_pNotesView->SetText(text);
    if (!text.isEmpty()) {
        // Showing notes reopens the notes row only if it is hidden.
        if (m_wndSplitterDetails->IsRowHidden(1)) {
            m_wndSplitterDetails->ShowRow(1);
        }
    } else if (m_wndSplitterDetails->VisibleCount() > 1) {
        m_wndSplitterDetails->HideRow(1);
    }
}

void CMainFrame::ClearDetails()
{
    m_pDetailsView->Inspector().ShowCard(nullptr);
    m_pDetailsView->update();
    ShowNotes(QString());
}

void CMainFrame::ShowTemplatesView()
{
    // The width is read before the card list is deleted. A width of 0 keeps the earlier stored
    // value.
    const int cardsWidth = m_wndSplitterCards->PaneSize(0);
    // Gone before it is destroyed: taking its list's focus away runs the command rules.
    delete std::exchange(m_pCardsView, nullptr);
    m_pTemplatesView = new CTemplatesView(m_wndSplitterCards);
    m_wndSplitterCards->insertWidget(0, m_pTemplatesView);
    if (cardsWidth > 0) {
        CAppSettings::current().CardsViewWidth = quint32(cardsWidth);
    }
    // Hiding the details column gives the templates view the whole width.
    m_wndSplitterCards->HideColumn(1);
    // The signal reaches ApplyTemplatesIconSize now that m_pTemplatesView exists, so the new view
    // gets the stored icon size.
    m_dlgTemplatesCurrView->ApplyIconSize();
    m_pTemplatesView->List().setFocus();
}

void CMainFrame::ShowCardsView()
{
    delete std::exchange(m_pTemplatesView, nullptr);
    // The new card list takes index 0. It then reloads the category selected in the tree before
    // the details column and the stored width come back.
    CreateCardsView();
    ShowCategory(m_dlgCategories->Tree().GetSelectedId());
    m_wndSplitterCards->ShowColumn(1);
    m_wndSplitterCards->SetFirstPaneSize(int(CAppSettings::current().CardsViewWidth));
    m_dlgCategories->Tree().setFocus();
}

void CMainFrame::CreateCardsView()
{
    m_pCardsView = new CCardsView(m_wndSplitterCards);
    m_wndSplitterCards->insertWidget(0, m_pCardsView);
    connect(m_pCardsView, &CCardsView::cardSelected, this, &CMainFrame::ShowCardDetails);
    connect(m_pCardsView, &CCardsView::categoryRequested, this, &CMainFrame::ShowCategory);
    connect(m_pCardsView, &CCardsView::editCardRequested, this, &CMainFrame::EditCardById);
    connect(m_pCardsView, &CCardsView::commandTriggered, this, &CMainFrame::OnCommand);
    connect(&m_pCardsView->List(), &CCustomListCtrl::tabPressed, this,
            &CMainFrame::MoveFocusFromCardList);
    m_pCardsView->List().SetCommandRules(m_commands->ContextMenuRules(CommandFocus::CardList));
}

NavigatorPage CMainFrame::SelectedNavigatorPage() const
{
    return static_cast<NavigatorPage>(m_wndNavigator->SelectedPage());
}

void CMainFrame::SelectNavigatorPage(NavigatorPage page)
{
    m_wndNavigator->SelectPage(static_cast<int>(page));
}

void CMainFrame::OnNavigatorSelection(int pageIndex)
{
    const auto page = static_cast<NavigatorPage>(pageIndex);
    RestartIdleCountdown();
    // A hidden details column means the templates view is shown, so picking the page that is
    // already shown changes nothing.
    const bool detailsHidden = m_wndSplitterCards->IsColumnHidden(1);
    if (page == NavigatorPage::Templates && !detailsHidden) {
        ShowTemplatesView();
    } else if (page == NavigatorPage::Categories && detailsHidden) {
        ShowCardsView();
    }
}

void CMainFrame::ActivateFromOtherInstance()
{
    // Clears the minimized, maximized and full-screen states before the window is shown in its
    // normal size and raised.
    setWindowState(
        (windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) |
        Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
    platform::DebugTrace(QStringLiteral("\nMain frame: brought to the front for another copy\n"));
}

void CMainFrame::ShowRecentFiles(const QStringList& paths)
{
    m_commands->ShowRecentFiles(paths);
}

void CMainFrame::MoveFocusFromCardList(bool shift)
{
    CCardInspector& inspector = m_pDetailsView->Inspector();
    // Tab goes to the inspector's first edit, with its text selected, when a card is shown.
    // Otherwise, and always for Shift+Tab, the focus moves to the category tree.
    if (!shift && inspector.HasCard()) {
        if (CCustomEdit* first = inspector.GetFirstEdit()) {
            first->setFocus(Qt::TabFocusReason);
            first->selectAll();
            return;
        }
    }
    m_dlgCategories->Tree().setFocus(shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void CMainFrame::MoveFocusFromEasyFind(bool shift)
{
    // Shift+Tab from Easy Find wraps back to the card list. Tab moves to the category tree and
    // shows that tree's selection again.
    if (shift && m_pCardsView != nullptr) {
        m_pCardsView->List().setFocus(Qt::TabFocusReason);
        return;
    }
    m_dlgCategories->Tree().setFocus(Qt::TabFocusReason);
    m_dlgCategories->OnSelChangedTree();
}

void CMainFrame::ApplyTemplatesIconSize(bool smallIcons)
{
    if (m_pTemplatesView != nullptr) {
        SetListViewStyle(&m_pTemplatesView->List(),
                         smallIcons ? ListViewStyle::SmallIcon : ListViewStyle::Icon);
    }
    // The radios changed the setting the toolbar's Large and Small Icons show.
    m_commands->UpdateCommandStates();
}

void CMainFrame::OnTemplateTask(CDlgTemplateLinks::LinkId task)
{
    // Handled before the view check, because opening the web page needs no templates view.
    if (task == CDlgTemplateLinks::LinkMoreTemplatesOnline) {
        platform::ShellOpen::open(GetWebLink(CDlgTemplateLinks::kMoreTemplatesWebLink));
        return;
    }
    if (m_pTemplatesView == nullptr) {
        return;
    }
    switch (task) {
    case CDlgTemplateLinks::LinkNewTemplate:
        m_pTemplatesView->NewTemplate();
        break;
    case CDlgTemplateLinks::LinkEditSelected:
        m_pTemplatesView->EditSelected();
        break;
    case CDlgTemplateLinks::LinkDuplicateSelected:
        m_pTemplatesView->DuplicateSelected();
        break;
    case CDlgTemplateLinks::LinkDeleteSelected:
        m_pTemplatesView->DeleteSelected();
        break;
    case CDlgTemplateLinks::LinkImportFromFile:
        m_pTemplatesView->ImportFromFile();
        break;
    case CDlgTemplateLinks::LinkExportToFile:
        m_pTemplatesView->ExportToFile();
        break;
    case CDlgTemplateLinks::LinkMoreTemplatesOnline:
        break;
    }
}

void CMainFrame::MoveFocusFromCategoryTree(bool shift)
{
    // Shift+Tab goes back to Easy Find and shows its selection again. Tab goes to the card list,
    // if one exists.
    if (shift) {
        m_dlgEasyFind->Tree().setFocus(Qt::BacktabFocusReason);
        m_dlgEasyFind->OnSelChangedTree();
    } else if (m_pCardsView != nullptr) {
        m_pCardsView->List().setFocus(Qt::TabFocusReason);
    }
}

void CMainFrame::OnCommand(int commandId)
{
    (void)m_commands->Run(commandId);
}

QAction* CMainFrame::CommandAction(int commandId) const
{
    return m_commands->Action(commandId);
}

QWidget* CMainFrame::PaneFocusWidget() const
{
    return m_commands->PaneFocus();
}

void CMainFrame::SaveLayoutToSettings()
{
    if (m_layoutSaved) {
        return;
    }
    m_layoutSaved = true;
    // The countdown is stopped so that it cannot run out while the window goes away.
    IdleTimer().stop();
    CAppSettings& settings = CAppSettings::current();
    settings.NavigatorWidth = quint32(m_wndSplitterOuter->PaneSize(0));
    // While the templates view is shown, the card list's width was stored when it went.
    if (!m_wndSplitterCards->IsColumnHidden(1)) {
        settings.CardsViewWidth = quint32(m_wndSplitterCards->PaneSize(0));
    }
    // The height is stored only while the notes row is shown, so a hidden row does not replace the
    // stored height.
    if (!m_wndSplitterDetails->IsRowHidden(1)) {
        settings.DetailsViewHeight = quint32(m_wndSplitterDetails->PaneSize(0));
    }
    settings.NavigatorExpandedCount = qint16(m_wndNavigator->ExpandedCount());
    SaveWindowPlacement();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    SaveLayoutToSettings();
    QMainWindow::closeEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets inside this window are handled. Dialogs and other windows pass straight to the
    // base filter.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) {
        return QMainWindow::eventFilter(watched, event);
    }
    // A click anywhere in this window is user activity, whichever pane it lands on.
    if (event->type() == QEvent::MouseButtonPress) {
        RestartIdleCountdown();
    }
    // F4 moves between the panes from the one that has the focus; with the focus outside
    // every pane it starts at the first (Shift: the last).
    if (event->type() == QEvent::KeyPress) {
        CSplitterWndEx* splitter =
            CSplitterWndEx::EnclosingSplitter(static_cast<QWidget*>(watched));
        // A splitter outside this window's outer splitter cannot lead the key, so the outer
        // splitter takes its place.
        if (splitter == nullptr || !m_wndSplitterOuter->isAncestorOf(splitter)) {
            splitter = m_wndSplitterOuter;
        }
        // A key the splitter uses is consumed; every other key goes on to its widget.
        if (splitter->TranslatePaneKey(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::RestoreWindowPlacement()
{
    const QByteArray placement = LoadWindowPlacement();
    // On a first start, or with unreadable stored geometry, the window opens at 1000 by 700
    // pixels.
    if (placement.isEmpty() || !restoreGeometry(placement)) {
        resize(1000, 700);
    }
    restoreState(LoadBarState());
    // The menu bar and status bar each have their own stored flag. Afterwards, the command states
    // are refreshed so the matching toggles show them.
    menuBar()->setVisible(LoadBarShown(CommandId::MenuBar));
    statusBar()->setVisible(LoadBarShown(CommandId::StatusBar));
    m_commands->UpdateCommandStates();
}

void CMainFrame::SaveWindowPlacement() const
{
    StoreWindowPlacement(saveGeometry());
    StoreBarState(saveState());
    StoreBarShown(CommandId::MenuBar, !menuBar()->isHidden());
    StoreBarShown(CommandId::StatusBar, !statusBar()->isHidden());
}

QMenu* CMainFrame::createPopupMenu()
{
    return m_commands->CreateBarsMenu(this);
}

// The edition's services, reached by the shared interface through its hooks. The calls are
// qualified: unqualified, each name would find the hook itself.

bool CMainFrame::IsSyncRecommended(const QString& walletPath)
{
    return ::IsSyncRecommended(walletPath);
}

bool CMainFrame::LaunchSyncFlow()
{
    return ::LaunchSyncFlow();
}

QString CMainFrame::LoadRememberedPassword(CDataLayer& layer)
{
    return ::LoadRememberedPassword(layer);
}

void CMainFrame::SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember)
{
    // A failed save is reported, so the user learns that the password is still remembered.
    if (!::SaveRememberedPassword(layer, password, remember)) {
        ReportPasswordNotForgotten(this);
    }
}

void CMainFrame::ShowWaitText(const QString& text)
{
    // Empty text clears the status bar message; any other text replaces it.
    if (text.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(text);
    }
}

QWidget* CMainFrame::DialogOwner()
{
    return this;
}

bool CMainFrame::Sqlite3Upgrade(const QString& walletPath)
{
    return harbel::Sqlite3Upgrade(walletPath);
}

IdleWarningAnswer CMainFrame::ShowIdleWarning(int remainingSeconds)
{
    return ShowDesktopIdleWarning(remainingSeconds);
}

QWidget* CMainFrame::CreateCopyButton(QWidget& edit)
{
    return ::CreateCopyButton(edit);
}

void CMainFrame::SetCopyButtonBackColor(QWidget& button, const QColor& color)
{
    ::SetCopyButtonBackColor(button, color);
}

QString CMainFrame::GetWebLink(int linkNumber)
{
    return ::GetWebLink(linkNumber);
}
