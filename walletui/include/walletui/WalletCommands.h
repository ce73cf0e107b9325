#pragma once

#include "brennic/Objects.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/ItemData.h"

#include <functional>
#include <memory>
#include <optional>

class CAppSettings;
class CDataLayer;
class CItemClipboard;
class QWidget;

// The item commands both programs carry out alike, up to the wallet; each program then shows
// the result in its own views.

// A new card for the category: of the template the user chose (the category's own is offered
// first), with that template's icon and the system's window colours. None when the category
// or the template does not load, or the user cancelled.
[[nodiscard]] std::unique_ptr<CCard> PrepareNewCard(CDataLayer& wallet, int categoryId,
                                                    QWidget* owner);

// Asks whether the category or card may be deleted; true for Yes.
[[nodiscard]] bool ConfirmDelete(CItemData::Type type, QWidget* owner);

// Deletes the card from the wallet; a refused delete is reported. True when the card is gone.
[[nodiscard]] bool DeleteCardFromWallet(CDataLayer& wallet, int cardId, QWidget* owner);

// After a delete: the held item went with the deleted one when the wallet no longer has it
// (the deleted item itself, or anything of a deleted subtree); another item that shares the
// id stays held.
void ForgetDeletedHeldItem(CItemClipboard& clipboard, CDataLayer& wallet);

// The item a paste put into the wallet, and whether it was moved (cut) rather than copied.
struct PastedItem
{
    CItemData item;
    bool moved = false;
};

// Pastes the held item into the category. A refused write is reported to the user and gives
// none. A held item is pasted at most once, a copy included: the clipboard is empty after.
[[nodiscard]] std::optional<PastedItem> PasteHeldItem(CItemClipboard& clipboard, CDataLayer& wallet,
                                                      int targetCategory, QWidget* owner);

// Shows the current wallet's recent or favourite cards in the list; a set that cannot be read
// shows empty.
void ShowCardSet(CCustomListCtrl& list, CCustomListCtrl::CardSet cardSet);

// How a program shows each view the start-up can choose.
struct StartupViewSteps
{
    std::function<void()> showRecentCards;
    // Shows the favourite cards; true when the list shows any.
    std::function<bool()> showFavoriteCards;
    std::function<void()> showCategories;
};

// After a wallet was opened: the recent cards when the settings ask for them and there are
// any; else the favourite cards when asked for and there are any; else the categories.
void ShowStartupView(const CAppSettings& settings, CDataLayer* wallet,
                     const StartupViewSteps& steps);
