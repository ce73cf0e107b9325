#pragma once

#include "walletui/CustomListCtrl.h"

#include <QString>
#include <QWidget>

class CCategory;

// The pane's control identifiers.
namespace CardsViewControl {
inline constexpr int List = 1001;
} // namespace CardsViewControl

// The card list pane: a caption band over the card list (control List), which shows the
// cards of one category, the recently viewed cards or the favourite cards. It announces what
// the user selects or asks for; the window shows it.
class CCardsView : public QWidget
{
    Q_OBJECT

public:
    explicit CCardsView(QWidget* parent = nullptr);

    // The category's cards under its name; without a category an empty list under "Cards".
    void ShowCategory(const CCategory* category);
    // The caption takes the category's name when the list shows that category's cards.
    void ShowCategoryName(int categoryId, const QString& name);
    void ShowRecentCards();
    void ShowFavoriteCards();
    // Shows again what the list shows now.
    void Refresh();
    // Fills the list again in what it shows, as a new icon size needs, keeping its selected
    // item selected; the details stay as they are unless that item is gone.
    void RefillKeepingSelection();
    // Asks to edit the selected card (double-click, Edit Selected); nothing unless a card is
    // selected.
    void OnDblClkCardList();

    CCustomListCtrl& List() { return m_list; }
    const QString& Caption() const { return m_caption; }
    CCustomListCtrl::CardSet DisplayMode() const { return m_list.GetCardSet(); }

signals:
    // The card the user selected; 0 when the selection left the cards.
    void cardSelected(int cardId);
    // The category's cards are to be shown again.
    void categoryRequested(int categoryId);
    void editCardRequested(int cardId);
    // A command of the list's context menu.
    void commandTriggered(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the selected card, or clears the details when the selection left the cards.
    void OnItemChangedCardList();
    void SetCaption(const QString& caption);

    CCustomListCtrl m_list;
    QString m_caption;
};
