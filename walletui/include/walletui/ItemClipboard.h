#pragma once

#include "platform/ServiceInstance.h"
#include "walletui/ItemData.h"

class CCard;
class CDataLayer;

// What the paste rule needs to know of the open wallet.
class PasteWalletFacts
{
public:
    virtual ~PasteWalletFacts() = default;

    // The wallet still holds the category or card with that id.
    virtual bool ItemExists(CItemData::Type type, int id) const = 0;
    // IsAncestorCategory on the open wallet.
    virtual bool IsAncestorCategory(int ancestorId, int categoryId) const = 0;
};

// The facts as the data layer gives them.
class WalletPasteFacts final : public PasteWalletFacts
{
public:
    explicit WalletPasteFacts(CDataLayer& layer) : m_layer(layer) {}

    bool ItemExists(CItemData::Type type, int id) const override;
    bool IsAncestorCategory(int ancestorId, int categoryId) const override;

private:
    CDataLayer& m_layer;
};

// The program's own cut and copy buffer for one card or category. It holds identifiers
// only: the objects stay in the wallet until a paste moves or duplicates them, and the
// system clipboard is never touched.
//
// Held identifiers belong to the wallet they came from: the open flow calls Clear whenever
// it installs another wallet, as the Paste command does after every successful paste and
// the Delete command when the held item is deleted.
class CItemClipboard
{
public:
    // What the held item waits for; the values are those the item views hand over.
    enum Mode : qint32
    {
        ModeEmpty = 0,
        ModeCut = 1,
        ModeCopy = 2,
    };

    CItemClipboard() { Clear(); }

    // The application's clipboard (installed by the application object for its whole
    // life), else one of its own that starts empty.
    static CItemClipboard& current()
    {
        return platform::ServiceInstance<CItemClipboard>::current();
    }
    static CItemClipboard& defaultInstance();

    // Holds nothing from now on.
    void Clear();

    // Holds the item (cut or copy from sourceCategoryId, 0 for the top level) in place of
    // whatever was held. Refuses, changing nothing, an id of 0 or less, a type that is
    // neither a category nor a card, a mode other than cut or copy, and a copied category:
    // categories are only ever moved.
    bool SetItem(CItemData::Type type, int id, int sourceCategoryId, Mode mode);

    // Whether the held item may be pasted into the target category (0 for the top level).
    // selectedType is the type of the item selected in the view that receives the paste
    // (TypeNone when none). Never where the paste cannot succeed: nothing held, a cut item
    // back into its source, a category onto itself or into its own subtree, a card into the
    // top level (cards live in categories, whatever the view has selected), or an item
    // the wallet no longer holds.
    bool CanPaste(int targetCategoryId, CItemData::Type selectedType,
                  const PasteWalletFacts& wallet) const;
    bool CanPaste(CDataLayer& layer, int targetCategoryId, CItemData::Type selectedType) const;

    // Moves a cut item into the target category, or stores a duplicate of a copied card
    // there; the held id then names the duplicate. Refuses what CanPaste refuses, so a
    // category never ends up inside itself. False when the data layer fails; the wallet
    // is then unchanged but for what the failing call did.
    bool Paste(CDataLayer& layer, int targetCategoryId);

    Mode GetMode() const { return m_mode; }
    const CItemData& GetItem() const { return m_item; }
    int GetSourceCategoryId() const { return m_sourceCategoryId; }

private:
    bool PasteCategory(CDataLayer& layer, int targetCategoryId) const;
    bool MoveCard(CDataLayer& layer, int targetCategoryId) const;
    bool CopyCard(CDataLayer& layer, int targetCategoryId);

    Mode m_mode = ModeEmpty;
    CItemData m_item;
    qint32 m_sourceCategoryId = 0;
};

// True when ancestorId is a strict ancestor of categoryId: the walk up the parents of
// categoryId meets it before the top level. False for a categoryId below 1, when a
// category on the way does not load, and when the parents run in a circle.
bool IsAncestorCategory(CDataLayer& layer, int ancestorId, int categoryId);

// Fills an empty card as a copy of source (loaded with its values): the name "Copy of "
// and the source's name, its category, template, icon, colours, notes and values. The
// copy keeps id 0 and is no favourite.
void DuplicateCard(const CCard& source, CCard& copy);

// Installs the application's item clipboard for as long as it lives.
using ScopedItemClipboard = platform::ScopedService<CItemClipboard>;
