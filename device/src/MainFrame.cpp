/*
 * Builds and runs the device main window. A client widget holds the command bar and a stacked
 * widget with an empty placeholder and the two forms, laid out again whenever the client or the
 * frame resizes. The constructor fills the command table first, then creates the bar from one of
 * two menu resources, chosen by the IsCE5 setting, then the forms, whose signals lead to
 * OnCommand, the card sheet or UpdateCommandUI. SwitchView is the one place that changes the shown
 * form, moves the first pane's id, updates the view toggle and refreshes command states. Command
 * enabling comes from CurrentCommandState, a snapshot of shown form, selection, list mode and
 * paste ability, passed to the shared rule lookup.
 */
#include "MainFrame.h"

#include "DeviceIcons.h"
#include "DeviceMenus.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "DocListComboBox.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/QtDebugTrace.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DeviceLayout.h"
#include "walletui/IdleTimer.h"
#include "walletui/StringTable.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStackedWidget>
#include <functional>

namespace {

constexpr int kTreeViewString = 147;
constexpr int kListViewString = 148;

// The frame's client: the forms above the command bar, laid out again on every resize.
class FrameClient : public QWidget
{
public:
    // The callback runs after the base resize handling, so the client's new size is in place when
    // the stack is laid out.
    explicit FrameClient(std::function<void()> onResize) : m_onResize(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_onResize();
    }

private:
    std::function<void()> m_onResize;
};

// A toolbar entry without a command is the gap between button groups.
constexpr int kToolbarSeparator = 0;
constexpr int kToolbarSeparatorWidth = 6;

struct ToolbarButton
{
    int commandId;
    DeviceIconId iconId;
    int stringId;
};

// Buttons appear in table order; the separator entry has no icon or string and only adds a gap.
constexpr ToolbarButton kToolbarButtons[] = {
    {DeviceCommand::NewCard, DeviceIconId::NewCard, 150},
    {DeviceCommand::NewCategory, DeviceIconId::NewCategory, 149},
    {kToolbarSeparator, {}, 0},
    {DeviceCommand::TreeView, DeviceIconId::TreeView, 147},
    {DeviceCommand::ListView, DeviceIconId::ListView, 148},
    {DeviceCommand::Up, DeviceIconId::Up, 151},
};

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : WalletFrame(parent)
{
    // The title is the first newline-separated field of the document template string.
    setWindowTitle(LoadResString(kDocumentTemplateString).section(QLatin1Char('\n'), 0, 0));
    AddCommands();
    OnCreate();
}

CMainFrame::~CMainFrame()
{
    // With no form shown yet, the list form is what gets recorded.
    CAppSettings::current().RecordLastShown(IsTreeShown() ? ShownForm::Tree : ShownForm::List);
}

void CMainFrame::OnCreate()
{
    // Resizes that come before the stack exists are ignored by LayOutClient's null check.
    m_client = new FrameClient([this] { LayOutClient(); });
    setCentralWidget(m_client);
    m_stack = new QStackedWidget(m_client);
    m_emptyView = new QWidget(m_stack);
    // SwitchView later hands this id to the form it shows by swapping object names.
    SetControlId(m_emptyView, kFirstPaneId);
    m_stack->addWidget(m_emptyView);

    const bool isCE5 = CAppSettings::current().IsCE5;
    // The captions are needed only in the menu-bar layout, where SwitchView writes them onto the
    // view toggle soft key.
    if (isCE5) {
        m_strTreeViewCaption = LoadResString(kTreeViewString);
        m_strListViewCaption = LoadResString(kListViewString);
    }
    const MenuResource menu =
        LoadMenuResource(isCE5 ? DeviceMenuId::MenuBar : DeviceMenuId::CommandBar);
    // Cannot fail: the bar's parent is the client area made above.
    (void)m_wndCommandBar.CreateBar(m_client, false, &menu);
    connect(&m_wndCommandBar, &CCustomCommandBar::commandTriggered, this, &CMainFrame::OnCommand);
    // Only popups that exist once CreateBar returns are hooked here; the list form's view menu is
    // hooked below through viewMenuAboutToShow.
    for (QMenu* popup : m_wndCommandBar.findChildren<QMenu*>()) {
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitMenuPopup(*popup); });
    }
    // Accelerator table 128: Ctrl+Q is Exit.
    auto* exit = new QAction(this);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setShortcutContext(Qt::WindowShortcut);
    connect(exit, &QAction::triggered, this, [this] { OnCommand(DeviceCommand::Exit); });
    addAction(exit);
    CreateToolbarButtons();
}

void CMainFrame::CreateToolbarButtons()
{
    // The forms join the stack after the placeholder, which stays current until the first
    // SwitchView.
    m_pTreeView = new CDlgTreeView(m_stack);
    m_pListView = new CDlgListView(m_stack);
    m_stack->addWidget(m_pTreeView);
    m_stack->addWidget(m_pListView);
    ConnectForm(*m_pTreeView);
    ConnectForm(*m_pListView);
    ConnectItemControls();
    connect(m_pTreeView, &CDlgTreeView::commandTriggered, this, &CMainFrame::OnCommand);
    connect(m_pListView, &CDlgListView::commandTriggered, this, &CMainFrame::OnCommand);
    // A tap-and-hold acts on the shown form, whose selection the rules see.
    const CommandRules rules = [this](int commandId) {
        return DeviceCommandLookFor(commandId, CurrentCommandState());
    };
    m_pTreeView->Tree().SetCommandRules(rules);
    m_pListView->List().SetCommandRules(rules);
    connect(m_pListView, &CDlgListView::viewMenuAboutToShow, this, &CMainFrame::OnInitMenuPopup);
    // The menu-bar layout gets no toolbar buttons and no checkable view actions.
    if (m_wndCommandBar.IsMenuBar()) {
        return;
    }
    // The first two tool tip slots are never set. The five buttons fill slots 2 to 6 of the 7, and
    // a separator does not advance the index.
    size_t tip = 2;
    for (const ToolbarButton& button : kToolbarButtons) {
        if (button.commandId == kToolbarSeparator) {
            m_wndCommandBar.AddSeparator(kToolbarSeparatorWidth, -1);
            continue;
        }
        // The slot's address belongs to the frame's array, so it lives as long as the frame; the
        // text AddButton leaves there becomes the button's tool tip.
        m_wndCommandBar.AddButton(button.commandId, &m_toolTips[tip], button.stringId,
                                  DeviceIcon(button.iconId), -1);
        if (QAbstractButton* added = m_wndCommandBar.CommandButton(button.commandId)) {
            added->setToolTip(m_toolTips[tip]);
        }
        ++tip;
    }
    // SwitchView checks one of these two and clears the other, so they act as a pair.
    for (const int checkable : {DeviceCommand::TreeView, DeviceCommand::ListView}) {
        m_wndCommandBar.CommandAction(checkable)->setCheckable(true);
    }
}

void CMainFrame::ConnectForm(DeviceFormView& form)
{
    connect(&form, &DeviceFormView::cardOpenRequested, this, [this](CCard& card) {
        // The sheet saves what the user changed; the form has nothing to redo either way.
        (void)OpenCardProperties(card, false);
    });
    // Selection changes update the commands, as a menu about to show does.
    if (auto* list = qobject_cast<CDlgListView*>(&form)) {
        // Refreshing on every selection change keeps the bar's buttons in step, not only the menus
        // that refresh when opened.
        connect(&list->List(), &QListWidget::itemSelectionChanged, this,
                &CMainFrame::UpdateCommandUI);
    } else if (auto* tree = qobject_cast<CDlgTreeView*>(&form)) {
        connect(&tree->Tree(), &QTreeWidget::itemSelectionChanged, this,
                &CMainFrame::UpdateCommandUI);
    }
}

void CMainFrame::ConnectItemControls()
{
    CCustomListCtrl& list = m_pListView->List();
    connect(&list, &CCustomListCtrl::titleChanged, m_pListView, &CDlgListView::SetTitle);
    connect(&list, &CCustomListCtrl::openSelectedRequested, m_pListView,
            &CDlgListView::OnClickList);
    connect(&m_pTreeView->Tree(), &CCustomTreeCtrl::openSelectedRequested, m_pTreeView,
            &CDlgTreeView::OpenSelectedItem);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayOutClient();
}

void CMainFrame::LayOutClient()
{
    // Layout requests made during construction, before the stack exists, do nothing.
    if (m_stack != nullptr && m_client != nullptr) {
        m_stack->setGeometry(DialogClientRect(*m_client));
    }
}

bool CMainFrame::IsTreeShown() const
{
    return m_pActiveView != nullptr && m_pActiveView == m_pTreeView;
}

void CMainFrame::SwitchView(DeviceFormView* form)
{
    RestartIdleCountdown();
    // Choosing the form already shown only restarts the idle countdown.
    if (form == nullptr || form == m_pActiveView) {
        return;
    }
    // Before the first switch the placeholder is what gets hidden.
    QWidget* previous =
        m_pActiveView != nullptr ? static_cast<QWidget*>(m_pActiveView) : m_emptyView;
    // The shown form carries the first pane's id; the hidden one keeps the other.
    const QString previousName = previous->objectName();
    previous->setObjectName(form->objectName());
    form->setObjectName(previousName);
    previous->hide();
    m_stack->setCurrentWidget(form);
    form->show();
    // The layout runs after the form becomes current, so the form shown now gets the stack's
    // geometry.
    LayOutClient();
    form->update();
    m_pActiveView = form;

    const bool treeShown = form == m_pTreeView;
    if (m_wndCommandBar.IsMenuBar()) {
        if (QAction* softKey = m_wndCommandBar.CommandAction(DeviceCommand::ViewToggle)) {
            // The soft key names the form not shown, the one it would switch to.
            softKey->setText(treeShown ? m_strListViewCaption : m_strTreeViewCaption);
        }
    } else {
        m_wndCommandBar.CommandAction(DeviceCommand::TreeView)->setChecked(treeShown);
        m_wndCommandBar.CommandAction(DeviceCommand::ListView)->setChecked(!treeShown);
    }
    // Focus moves to the form's control so keys reach it, and the commands are refreshed for the
    // new form.
    form->Control().setFocus();
    UpdateCommandUI();
}

void CMainFrame::ShowInitialView()
{
    // The tree is reloaded before the startup choice, so it is current whichever form is shown.
    m_pTreeView->Tree().Reload();
    const CAppSettings& settings = CAppSettings::current();
    ShowStartupView(settings, CurrentWallet(),
                    {.showRecentCards =
                         [this] {
                             SwitchView(m_pListView);
                             m_pListView->ShowRecentCards();
                         },
                     .showFavoriteCards =
                         [this] {
                             SwitchView(m_pListView);
                             m_pListView->ShowFavoriteCards();
                             // Reports whether the favourites list has any rows after being
                             // filled.
                             return m_pListView->List().count() > 0;
                         },
                     .showCategories =
                         [this, &settings] {
                             // The list is reset to the top category before the last shown form is
                             // picked, so either form starts at the top.
                             m_pListView->List().ShowCategory(0);
                             SwitchView(settings.LastShown(ShownForm::List)
                                            ? static_cast<DeviceFormView*>(m_pListView)
                                            : static_cast<DeviceFormView*>(m_pTreeView));
                         }});
}

bool CMainFrame::OpenCardProperties(CCard& card, bool editMode)
{
    return m_itemCommands.EditCard(card, editMode);
}

DeviceCommandState CMainFrame::CurrentCommandState() const
{
    const CCustomListCtrl& list = m_pListView->List();
    DeviceCommandState state;
    state.form = IsTreeShown() ? ShownForm::Tree : ShownForm::List;
    const CItemData* selected = m_itemViews.CommandSelection();
    // With no selection the rules see TypeNone and no favourite.
    state.selectedType = selected != nullptr ? selected->GetType() : CItemData::TypeNone;
    state.selectedFavorite = selected != nullptr && selected->IsFavorite();
    state.listCategoryId = list.GetCategoryId();
    state.listMode = list.GetCardSet();
    state.canPaste = CanPaste();
    return state;
}

void CMainFrame::UpdateCommandUI()
{
    ApplyCommandRules(m_wndCommandBar.findChildren<QAction*>());
}

void CMainFrame::ApplyCommandRules(const QList<QAction*>& actions) const
{
    // Before the first form is shown, command states are left as they are.
    if (m_pActiveView == nullptr) {
        return;
    }
    ::ApplyCommandRules(actions, CommandRulesNow());
}

CommandRules CMainFrame::CommandRulesNow() const
{
    // The state is captured once, so the returned rules describe the moment of the call, not later
    // changes.
    return [state = CurrentCommandState()](int commandId) {
        return DeviceCommandLookFor(commandId, state);
    };
}

void CMainFrame::OnInitMenuPopup(QMenu& menu)
{
    // The whole bar is updated first, then the popup's own actions, which may include some that
    // are not children of the bar.
    UpdateCommandUI();
    ApplyCommandRules(menu.actions());
    RestartIdleCountdown();
}

void CMainFrame::ActivateFromOtherInstance()
{
    showNormal();
    raise();
    activateWindow();
    // Open dialogs come forward with the window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Visible modal windows are raised after the main window, so they end up above it.
        if (window != this && window->isVisible() && window->isModal()) {
            window->raise();
            window->activateWindow();
        }
    }
    platform::DebugTrace(QStringLiteral("\nMain frame: brought to the front for another copy\n"));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The idle timer is stopped before the base close handling runs.
    IdleTimer().stop();
    QMainWindow::closeEvent(event);
}
