#pragma once

#include "DeviceFormView.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomListCtrl.h"

class CDocListComboBox;
class QMenu;

// The list form: the card list (Content) under the view-title control, which names what the
// list shows and opens the view menu. The list browses a category (mode 0), or shows the
// recently viewed (1) or the favourite cards (2). A tap on a category opens it in the list,
// a tap on a card opens it in view mode in the card property sheet.
class CDlgListView : public DeviceFormView
{
    Q_OBJECT

public:
    static constexpr int kChildId = PaneId::Third;

    explicit CDlgListView(QWidget* parent = nullptr);

    // The base handling done at creation: the normal font, the title control with the view
    // menu DeviceMenuId::ListView and the drop-down title "Show".
    void OnInitialUpdate();

    void SetTitle(const QString& title);
    void SetTitleById(int stringId);
    // Opens the selected item: a category in the list, a card in the card sheet.
    void OnClickList();
    void ShowRecentCards();
    void ShowFavoriteCards();

    CCustomListCtrl& List() const { return *m_list; }
    CDocListComboBox& TitleControl() const { return *m_title; }
    QWidget& Control() const override;

signals:
    // A command of the list's context menu or of the view menu, for the main window.
    void commandTriggered(int commandId);
    void viewMenuAboutToShow(QMenu& menu);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceTitleControl();

    CCustomListCtrl* m_list;
    CDocListComboBox* m_title;
};
