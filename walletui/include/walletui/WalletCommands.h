#pragma once

#include "brennic/Objects.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemData.h"

#include <functional>

class CAppSettings;
class CDataLayer;
class CCustomTreeCtrl;
class QWidget;

// How the card editor of an edition ended.
enum class CardEditorEnd
{
    Cancelled,
    Confirmed,
    // Confirmed in view mode with the wish to edit: the editor opens again in edit mode.
    ReopenToEdit,
};

// What an edition lets the item commands see and show: where each command acts, its card
// editor, and how a wallet change the command made appears in the edition's views. The
// commands call the Show operations only after the wallet took the change.
class ItemCommandViews
{
public:
    virtual ~ItemCommandViews() = default;

    // The window that owns the commands' dialogs and messages.
    virtual QWidget* CommandOwner() = 0;
    // The item the commands act on: the selection of the view that has them; null for none.
    virtual const CItemData* CommandSelection() const = 0;
    // The category a new card goes into; 0 when there is none to go into.
    virtual int NewCardCategory() const = 0;
    // The parent of a new category; 0 for the top level.
    virtual int NewCategoryParent() const = 0;
    // The category a paste goes into; 0 for the top level.
    virtual int PasteTarget() const = 0;
    // The category tree, which deletes a category's whole subtree from the wallet.
    virtual CCustomTreeCtrl& CategoryTree() = 0;
    // Whether the item clipboard can paste into the paste target, for the selection.
    virtual bool CanPasteHere() const;

    // Runs the edition's card editor on the card, in edit mode or to view it.
    virtual CardEditorEnd RunCardEditor(CCard& card, bool editMode) = 0;

    virtual void ShowSavedCard(CCard& card, bool isNew) = 0;
    virtual void ShowSavedCategory(CCategory& category, bool isNew) = 0;
    virtual void ShowPastedCategory(const CCategory& category) = 0;
    virtual void ShowPastedCard(const CCard& card, bool moved) = 0;
    virtual void ShowDeletedItem(CItemData::Type type, int id) = 0;
    // A subtree delete the wallet refused: the tree shows the wallet again, and so must the
    // views that showed items of that subtree.
    virtual void ShowRefusedSubtreeDelete() = 0;
    virtual void ShowFavorite(int cardId, bool favorite) = 0;

    // Cut (ModeCut) or copy (ModeCopy) of the selection into the item clipboard; false when
    // nothing was held (nothing, or nothing that can be held, is selected).
    [[nodiscard]] virtual bool HoldSelection(CItemClipboard::Mode mode) = 0;
};

// The item view a command acts on: the category tree, the card list, or none. The commands'
// selection, targets and cut and copy follow from it alone, the same way in both programs.
class ItemCommandTarget
{
public:
    ItemCommandTarget() = default;
    explicit ItemCommandTarget(CCustomTreeCtrl& tree) : m_tree(&tree) {}
    explicit ItemCommandTarget(CCustomListCtrl& list) : m_list(&list) {}

    // The item record of the view's selected item; null for none (or the tree's root).
    CItemData* Selection() const;
    // The category a new card goes into: the selected category or the category of a selected
    // card in the tree, the category the list shows; 0 when there is none.
    int NewCardCategory() const;
    // The parent of a new category: the selected category in the tree (else the top level),
    // the category the list shows.
    int NewCategoryParent() const;
    // The category a paste goes into: as for a new card, the top level (0) for the tree
    // without a selection.
    int PasteTarget() const;
    // Whether the item clipboard can paste into the paste target of the current wallet.
    [[nodiscard]] bool CanPaste() const;
    // Cuts or copies the selected item into the item clipboard; false when nothing was held.
    [[nodiscard]] bool HoldSelection(CItemClipboard::Mode mode) const;

private:
    CCustomTreeCtrl* m_tree = nullptr;
    CCustomListCtrl* m_list = nullptr;
};

// Item command views over an edition's tree and list: everything where a command acts comes
// from the one target the edition resolves.
class ItemControlViews : public ItemCommandViews
{
public:
    // The view the commands act on now.
    virtual ItemCommandTarget CommandTarget() const = 0;

    const CItemData* CommandSelection() const override { return CommandTarget().Selection(); }
    int NewCardCategory() const override { return CommandTarget().NewCardCategory(); }
    int NewCategoryParent() const override { return CommandTarget().NewCategoryParent(); }
    int PasteTarget() const override { return CommandTarget().PasteTarget(); }
    bool CanPasteHere() const override { return CommandTarget().CanPaste(); }
    [[nodiscard]] bool HoldSelection(CItemClipboard::Mode mode) override
    {
        return CommandTarget().HoldSelection(mode);
    }
};

// The item commands, once for both programs, over an edition's views. Each works on the
// current wallet and looks again after every dialog it runs: an idle shutdown may have
// closed the wallet meanwhile, and then nothing more is done. A change the wallet refuses is
// reported to the user (ReportFailedWrite) and nothing is shown as done.
class ItemCommandHandlers
{
public:
    explicit ItemCommandHandlers(ItemCommandViews& views) : m_views(views) {}

    // Whether the item clipboard can paste into the views' paste target.
    [[nodiscard]] bool CanPaste() const;
    void NewCard();
    void NewCategory();
    // Edits the selected category or card.
    void EditSelected();
    void Paste();
    // Asks, then deletes the selected category (with its subtree) or card.
    void Delete();
    // Adds the selected card to the favourites, or removes it.
    void ToggleFavorite();
    // Holds the selected item in the item clipboard, to be moved or copied by a paste.
    void Cut();
    void Copy();

    // Runs the card editor on the card and saves what it changed; a refused save brings the
    // editor back with the edits, until the card is saved, the user gives up or every further
    // save would be refused too. A card without an id always opens in edit mode; another is
    // recorded as viewed. True when the card was confirmed and, in edit mode, saved.
    [[nodiscard]] bool EditCard(CCard& card, bool editMode);
    // Runs the category dialog and saves the category; true when it was changed and saved.
    [[nodiscard]] bool EditCategory(CCategory& category);

private:
    ItemCommandViews& m_views;
};

// Loads the card with that id in full, for the user to see or edit, as ReadForUser reads
// (walletui/SharedWallet.h). False when the user gave up or it did not load; the caller then
// shows nothing of it.
[[nodiscard]] bool LoadCardForUser(CDataLayer& wallet, int cardId, CCard& card, QWidget* owner);

// Shows the current wallet's recent or favourite cards in the list; false when the set could not
// be read and the user gave up, the list then showing what it showed. A set the wallet refused
// as damaged shows empty.
[[nodiscard]] bool ShowCardSet(CCustomListCtrl& list, CCustomListCtrl::CardSet cardSet);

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
