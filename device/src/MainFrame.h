#pragma once

#include "DeviceCommandRules.h"
#include "DeviceCommandViews.h"
#include "walletui/CommandIds.h"
#include "walletui/CommandTable.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/EditionHooks.h"
#include "walletui/WalletFrame.h"

#include <QStringList>
#include <array>

class CCard;
class CDlgListView;
class CDlgTreeView;
class DeviceFormView;
class QAction;
class QMenu;
class QStackedWidget;

// The Pocket PC program's main window: the command bar (the soft-key menu bar of menu 134 on
// a newer system, the command bar of menu 128 and five buttons on an older one) under the
// shown one of two full-screen forms, the tree form and the list form. Until a wallet is
// shown the framework's empty view fills the window. It runs the idle timer (2023), decides
// what is shown after a wallet was opened, opens cards in the card property sheet and
// handles the program's commands. It is the edition's shell for the shared interface, which
// the application object installs.
class CMainFrame : public WalletFrame, public DeviceEditionHooks
{
    Q_OBJECT

public:
    static constexpr int kFirstPaneId = PaneId::First;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Makes the form the shown one; the soft key or the buttons then name the other form.
    void SwitchView(DeviceFormView* form);
    // The form shown now; null until the first switch.
    DeviceFormView* ActiveView() const { return m_pActiveView; }
    bool IsTreeShown() const;

    CDlgTreeView& TreeView() const { return *m_pTreeView; }
    CDlgListView& ListView() const { return *m_pListView; }
    // The framework's empty view, shown until the first form.
    QWidget& EmptyView() const { return *m_emptyView; }
    CCustomCommandBar& CommandBar() { return m_wndCommandBar; }
    // The tool tips of the command bar: two never set, then the five buttons' texts.
    const std::array<QString, 7>& ToolTips() const { return m_toolTips; }

    // A command by its identifier, as a menu, soft key, button or context menu sends it.
    void OnCommand(int commandId);
    // What the command-update rules see now, and the rules applied to the bar's commands.
    DeviceCommandState CurrentCommandState() const;
    void UpdateCommandUI();
    // The update rules applied to the actions of the commands.
    void ApplyCommandRules(const QList<QAction*>& actions) const;
    // The update rules as they stand now.
    CommandRules CommandRulesNow() const;
    // Applies the update rules to a popup about to show, then restarts the idle countdown.
    void OnInitMenuPopup(QMenu& menu);

    // Brings the window and its open dialogs to the front (a second copy was started).
    void ActivateFromOtherInstance() override;

    // DeviceEditionHooks
    void ShowInitialView() override;

    // Runs the card property sheet on the card and saves what was changed in edit mode;
    // true when the sheet ended with OK and, in edit mode, the card was saved.
    bool OpenCardProperties(CCard& card, bool editMode);

    // Commands (MainFrameCommands.cpp).
    // Whether the item clipboard can paste into the shown form's target.
    bool CanPaste() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCreate();
    void CreateToolbarButtons();
    void ConnectForm(DeviceFormView& form);
    void ConnectItemControls();
    void LayOutClient();
    // Fills the command table (MainFrameCommands.cpp).
    void AddCommands();

    void OnNewWallet();
    void OnChangePassword();
    void OnFind();
    void OnManageTemplates();
    void OnPasswordGenerator();
    void OnOptions();
    void OnUp();
    void OnViewCardList(int commandId);
    void OnToggleView();

    CDlgTreeView* m_pTreeView = nullptr;
    CDlgListView* m_pListView = nullptr;
    DeviceFormView* m_pActiveView = nullptr;
    QString m_strTreeViewCaption;
    QString m_strListViewCaption;
    CCustomCommandBar m_wndCommandBar;
    std::array<QString, 7> m_toolTips;
    QWidget* m_client = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_emptyView = nullptr;
    DeviceCommandViews m_itemViews{*this};
    ItemCommandHandlers m_itemCommands{m_itemViews};
    // Every command by its identifier, its rules those of the shown form.
    CommandTable m_commands{[this] { return CommandRulesNow(); }, {}};
};
