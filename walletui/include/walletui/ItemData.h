#pragma once

#include <QtGlobal>

// The record every item of the category tree and the card list carries: whether the item
// shows a category or a card, and which one.
class CItemData
{
public:
    static constexpr int TypeNone = 0;
    static constexpr int TypeCategory = 1;
    static constexpr int TypeCard = 2;

    CItemData() = default;

    void SetType(int type) { m_type = type; }
    void SetId(int id) { m_id = id; }
    // Card items: the card is one of the favourites.
    void SetFavorite(bool favorite) { m_favorite = favorite ? 1 : 0; }

    int GetType() const { return m_type; }
    int GetId() const { return m_id; }
    bool IsFavorite() const { return m_favorite != 0; }

private:
    qint32 m_type = TypeNone;
    qint32 m_id = 0;
    qint32 m_favorite = 0;
};
