#pragma once

#include "brennic/Export.h"

// Lists that own the wallet objects they hold, and the factories through which callers
// create and destroy single objects, so that every object is allocated and released
// inside the library. Include brennic/Objects.h for the complete object classes.

#include "brennic/Field.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

class CCard;
class CCategory;
class CDataLayer;
class CTemplate;

// Raised by a list accessor given an index outside 0 to count - 1.
class BRENNIC_EXPORT ArrayBoundsError : public std::out_of_range
{
public:
    static constexpr std::uint32_t kCode = 0xC000008C;

    ArrayBoundsError();
    ~ArrayBoundsError() override;

    std::uint32_t code() const noexcept { return kCode; }
};

namespace brennic::detail {

class TextSearch;

// The growable array behind every list: element pointers in insertion order, owned by
// the array. The capacity starts at one and doubles; growth beyond 2^29 - 1 slots or a
// failed reallocation refuses the element.
template <typename T>
class OwningPointerArray
{
public:
    static constexpr int kCapacityLimit = (1 << 29) - 1;

    OwningPointerArray() = default;
    ~OwningPointerArray();

    OwningPointerArray(const OwningPointerArray&) = delete;
    OwningPointerArray& operator=(const OwningPointerArray&) = delete;

    // Takes ownership of item and returns true; false when the array cannot grow,
    // and the item then stays the caller's.
    bool Append(T* item);
    // Makes room for count elements in all, so that appending up to there allocates
    // nothing; false, changing nothing, when the array cannot grow that far.
    bool Reserve(int count);
    // Throws ArrayBoundsError for an index outside 0 to Count() - 1.
    T* At(int index) const;
    // Destroys the element at index and closes the gap; the capacity stays.
    void DestroyAt(int index);
    // Destroys every element and releases the array.
    void Clear();
    // Destroys the elements from index count on; the capacity stays.
    void Truncate(int count);

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }

private:
    // Moves the elements to an array of capacity slots; false when it cannot be had.
    bool Grow(int capacity);

    T** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

} // namespace brennic::detail

class BRENNIC_EXPORT CCardList
{
public:
    CCardList();
    ~CCardList();

    CCardList(const CCardList&) = delete;
    CCardList& operator=(const CCardList&) = delete;

    // The list owns card from now on; returns 0, leaving card the caller's, when the
    // list cannot grow.
    int AddCard(CCard* card);
    // Throws ArrayBoundsError for an index outside 0 to GetCount() - 1.
    CCard* GetCard(int index) const;
    int GetCount() const;

    // A new card with default values; null when memory runs out.
    static CCard* NewCard();
    // Destroys a card made by NewCard and not given to a list; null is ignored.
    static void DeleteCard(CCard* card);

private:
    // A load that fails takes back what it appended.
    friend class CDataLayer;

    brennic::detail::OwningPointerArray<CCard> m_cards;
};

class BRENNIC_EXPORT CCategoryList
{
public:
    CCategoryList();
    ~CCategoryList();

    CCategoryList(const CCategoryList&) = delete;
    CCategoryList& operator=(const CCategoryList&) = delete;

    // The list owns category from now on; returns 0, leaving category the caller's,
    // when the list cannot grow.
    int AddCategory(CCategory* category);
    // Throws ArrayBoundsError for an index outside 0 to GetCount() - 1.
    CCategory* GetCategory(int index) const;
    int GetCount() const;

    // A new category with default values; null when memory runs out.
    static CCategory* NewCategory();
    // Destroys a category made by NewCategory and not given to a list; null is ignored.
    static void DeleteCategory(CCategory* category);

private:
    // A load that fails takes back what it appended.
    friend class CDataLayer;

    brennic::detail::OwningPointerArray<CCategory> m_categories;
};

class BRENNIC_EXPORT CTemplateList
{
public:
    CTemplateList();
    ~CTemplateList();

    CTemplateList(const CTemplateList&) = delete;
    CTemplateList& operator=(const CTemplateList&) = delete;

    // The list owns templ from now on; returns 0, leaving templ the caller's, when the
    // list cannot grow.
    int AddTemplate(CTemplate* templ);
    // Throws ArrayBoundsError for an index outside 0 to GetCount() - 1.
    CTemplate* GetTemplate(int index) const;
    int GetCount() const;

    // A new template with default values; null when memory runs out.
    static CTemplate* NewTemplate();
    // Destroys a template made by NewTemplate and not given to a list; null is ignored.
    static void DeleteTemplate(CTemplate* templ);

private:
    // A load that fails takes back what it appended.
    friend class CDataLayer;

    brennic::detail::OwningPointerArray<CTemplate> m_templates;
};

// The field definitions of a template or the field values of a card.
class BRENNIC_EXPORT CFieldList
{
public:
    CFieldList();
    ~CFieldList();

    CFieldList(const CFieldList&) = delete;
    CFieldList& operator=(const CFieldList&) = delete;

    // The list owns field from now on; returns 0, leaving field the caller's, when the
    // list cannot grow.
    int AddField(CField* field);
    // Throws ArrayBoundsError for an index outside 0 to GetCount() - 1.
    CField* GetFieldByIndex(int index) const;
    int GetCount() const;

    // The first field with identifier id. When there is none and create is non-zero, a new
    // field (order 0, no name, no value, FieldTypeDefault) is appended and returned;
    // null when there is none and none could be made.
    CField* GetFieldById(int id, int create);
    // The first field whose order equals order, or null.
    CField* GetFieldByOrder(int order) const;
    // The smallest identifier above every held identifier, every removed one (see
    // GetRemovedId) and every one a template's full load reserved, at least 1: a new field
    // never takes the identifier, and so the stored values, of a field deleted in the same
    // edit, nor of a field whose values the wallet holds without the field.
    int GetNextId() const;
    // GetCount() + 1: a new field goes last.
    int GetNextOrder() const;
    // Destroys the first field with identifier id, records id as removed and moves the
    // orders above its order down by one. Returns 1 when the removed field had a non-zero
    // order, else 0. A field whose removal cannot be recorded (no memory) stays.
    int DeleteField(int id);
    // The identifiers deleted from this list since it was last reset, each once, in the
    // order deleted: saving a template drops the card values of exactly these fields.
    int GetRemovedCount() const;
    // Throws ArrayBoundsError for an index outside 0 to GetRemovedCount() - 1.
    int GetRemovedId(int index) const;
    // Replaces the content of destination by copies of these fields' identifiers and
    // values, and unless valuesOnly also their names, orders, types and the removed and
    // reserved identifiers, so that an edit made on a copy carries its removals back. Fields that
    // share an identifier end as one copy carrying the last one's data. A null destination
    // or this list itself is left as it is.
    void CopyTo(CFieldList* destination, int valuesOnly) const;
    // 1 when the value of any field contains text (the wallet search's substring test).
    int Search(const char16_t* text, int ignoreCase) const;
    // Destroys every field and releases the array; removed and reserved identifiers are
    // forgotten.
    void Reset();

private:
    // A load that fails takes back what it appended.
    friend class CDataLayer;
    // A card's search goes on through its values with the search it began.
    friend class CCard;

    int Search(brennic::detail::TextSearch& search) const;

    brennic::detail::OwningPointerArray<CField> m_fields;
    std::vector<int> m_removedIds;
    // Identifiers of fields the template no longer has whose values its cards still hold.
    std::vector<int> m_reservedIds;
};
