#pragma once

#include <QtGlobal>

// The record every item of the category tree and the card list carries: whether the item
// shows a category or a card, and which one.
class CItemData
{
public:
    // What an item shows. Any other number counts as no item: the menus offer nothing for it
    // and the item clipboard refuses it.
    enum Type : qint32
    {
        TypeNone = 0,
        TypeCategory = 1,
        TypeCard = 2,
    };

    CItemData() = default;

    void SetType(Type type) { m_type = type; }
    void SetId(int id) { m_id = id; }
    // Card items: the card is one of the favourites.
    void SetFavorite(bool favorite) { m_favorite = favorite ? 1 : 0; }

    Type GetType() const { return m_type; }
    int GetId() const { return m_id; }
    bool IsFavorite() const { return m_favorite != 0; }

private:
    Type m_type = TypeNone;
    qint32 m_id = 0;
    qint32 m_favorite = 0;
};
