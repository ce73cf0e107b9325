/*
 * Holds one wallet item, a category or a card, for a later paste, and decides and performs that
 * paste against a CDataLayer. SetItem records the item, its source category and whether it was cut
 * or copied. CanPaste checks the rules, asking a PasteWalletFacts about ancestry and existence.
 * Paste repeats that check, then moves the item by changing its parent category, or saves a
 * renamed duplicate of a card. Categories can only be cut, never copied.
 */
#include "walletui/ItemClipboard.h"

#include "DialogSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"

#include <QSet>

namespace {

bool IsItemType(CItemData::Type type)
{
    return type == CItemData::TypeCategory || type == CItemData::TypeCard;
}

bool IsPasteMode(CItemClipboard::Mode mode)
{
    return mode == CItemClipboard::ModeCut || mode == CItemClipboard::ModeCopy;
}

} // namespace

bool WalletPasteFacts::ItemExists(CItemData::Type type, int id) const
{
    if (type == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(id);
        return m_layer.Load(&category) != 0;
    }
    if (type == CItemData::TypeCard) {
        CCard card;
        card.SetId(id);
        return m_layer.Load(&card, 1) != 0;
    }
    return false;
}

bool WalletPasteFacts::IsAncestorCategory(int ancestorId, int categoryId) const
{
    return ::IsAncestorCategory(m_layer, ancestorId, categoryId);
}

void CItemClipboard::Clear()
{
    m_item.SetType(CItemData::TypeNone);
    m_item.SetId(0);
    m_mode = ModeEmpty;
    m_sourceCategoryId = 0;
}

bool CItemClipboard::SetItem(CItemData::Type type, int id, int sourceCategoryId, Mode mode)
{
    if (id <= 0 || !IsItemType(type) || !IsPasteMode(mode) ||
        (type == CItemData::TypeCategory && mode == ModeCopy)) {
        return false;
    }
    m_item.SetType(type);
    m_item.SetId(id);
    m_mode = mode;
    m_sourceCategoryId = sourceCategoryId;
    return true;
}

bool CItemClipboard::CanPaste(int targetCategoryId, CItemData::Type /*selectedType*/,
                              const PasteWalletFacts& wallet) const
{
    const CItemData::Type type = m_item.GetType();
    const int id = m_item.GetId();
    if (m_mode == ModeEmpty || type == CItemData::TypeNone || id == 0) {
        return false;
    }
    if (type == CItemData::TypeCategory && m_mode == ModeCopy) {
        return false;
    }
    // A cut back into its source category would change nothing, and a category cannot be moved
    // into itself.
    if (m_mode == ModeCut && ((type == CItemData::TypeCategory && id == targetCategoryId) ||
                              targetCategoryId == m_sourceCategoryId)) {
        return false;
    }
    bool allowed = false;
    if (type == CItemData::TypeCategory) {
        // A category may not go under one of its own descendants. Example: cutting category 5 into
        // category 9, whose parents run 9 → 7 → 5, finds 5 above 9 and is refused.
        allowed = !wallet.IsAncestorCategory(id, targetCategoryId);
    } else if (type == CItemData::TypeCard) {
        // The data layer keeps no card at the top level.
        allowed = targetCategoryId != 0;
    }
    // Existence is asked last, since it loads the item; an item deleted since it was held cannot
    // be pasted.
    return allowed && wallet.ItemExists(type, id);
}

bool CItemClipboard::CanPaste(CDataLayer& layer, int targetCategoryId,
                              CItemData::Type selectedType) const
{
    return CanPaste(targetCategoryId, selectedType, WalletPasteFacts(layer));
}

bool CItemClipboard::Paste(CDataLayer& layer, int targetCategoryId)
{
    // The rules are checked again here, so a paste that was allowed when a menu was built still
    // fails if the wallet has changed since.
    if (!CanPaste(layer, targetCategoryId, CItemData::TypeNone)) {
        return false;
    }
    if (m_item.GetType() == CItemData::TypeCategory) {
        return PasteCategory(layer, targetCategoryId);
    }
    return m_mode == ModeCut ? MoveCard(layer, targetCategoryId)
                             : CopyCard(layer, targetCategoryId);
}

bool CItemClipboard::PasteCategory(CDataLayer& layer, int targetCategoryId) const
{
    CCategory category;
    category.SetId(m_item.GetId());
    category.SetCategoryId(targetCategoryId);
    return layer.UpdateCategoryId(&category) != 0;
}

bool CItemClipboard::MoveCard(CDataLayer& layer, int targetCategoryId) const
{
    CCard card;
    card.SetId(m_item.GetId());
    card.SetCategoryId(targetCategoryId);
    return layer.UpdateCategoryId(&card) != 0;
}

bool CItemClipboard::CopyCard(CDataLayer& layer, int targetCategoryId)
{
    CCard source;
    source.SetId(m_item.GetId());
    if (layer.Load(&source, 0) == 0) {
        return false;
    }
    CCard copy;
    DuplicateCard(source, copy);
    copy.SetCategoryId(targetCategoryId);
    if (layer.Save(&copy) == 0) {
        return false;
    }
    // The clipboard now holds the new copy, so a second paste duplicates the copy rather than the
    // original.
    m_item.SetId(static_cast<int>(copy.GetId()));
    return true;
}

// Walks up the parent chain from categoryId, loading each category, and answers whether ancestorId
// is met. A category is not its own ancestor, since only parents are compared. Ids below 1 and
// load failures answer false.
bool IsAncestorCategory(CDataLayer& layer, int ancestorId, int categoryId)
{
    if (categoryId < 1) {
        return false;
    }
    // A damaged wallet may chain its categories in a circle: each is visited once.
    QSet<int> visited;
    int current = categoryId;
    while (current != 0 && !visited.contains(current)) {
        visited.insert(current);
        CCategory category;
        category.SetId(current);
        if (layer.Load(&category) == 0) {
            return false;
        }
        current = category.GetCategoryId();
        if (current == ancestorId) {
            return true;
        }
    }
    return false;
}

void DuplicateCard(const CCard& source, CCard& copy)
{
    // The copy's name is the edition's copy-of text filled with the source's name; the source's id
    // is left out, so the copy's id stays unset.
    const QString name = FormatResString(EditionText::CopyOf(), FromText(source.GetName()));
    copy.SetName(ToText(name));
    copy.SetCategoryId(source.GetCategoryId());
    copy.SetTemplateId(source.GetTemplateId());
    copy.SetIconId(source.GetIconId());
    copy.SetIconPath(source.GetIconPath());
    copy.SetTextColor(source.GetTextColor());
    copy.SetBackColor(source.GetBackColor());
    copy.SetNotes(source.GetNotes());
    source.GetFields()->CopyTo(copy.GetFields(), 1);
}

CItemClipboard& CItemClipboard::defaultInstance()
{
    static CItemClipboard unused;
    return unused;
}
