#pragma once

#include "walletui/CustomListCtrl.h"

#include <QString>
#include <QWidget>

class CCategory;
class CMainFrame;

// The card list pane: a caption band over the card list (control 1001), which shows the
// cards of one category, the recently viewed cards or the favourite cards. Selecting a card
// asks the main frame to show it.
class CCardsView : public QWidget
{
    Q_OBJECT

public:
    explicit CCardsView(CMainFrame& frame, QWidget* parent = nullptr);

    // The category's cards under its name; without a category an empty list under "Cards".
    void ShowCategory(const CCategory* category);
    void ShowRecentCards();
    void ShowFavoriteCards();
    // Shows again what the list shows now.
    void Refresh();
    // Edits the selected card (double-click, Edit Selected); nothing unless a card is
    // selected and loads.
    void OnDblClkCardList();

    CCustomListCtrl& List() { return m_list; }
    const QString& Caption() const { return m_caption; }
    int DisplayMode() const { return m_list.GetCardSet(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnItemChangedCardList(QListWidgetItem* current, QListWidgetItem* previous);
    void SetCaption(const QString& caption);

    CMainFrame& m_frame;
    CCustomListCtrl m_list;
    QString m_caption;
};
