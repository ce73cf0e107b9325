/*
 * Implements the object lists over OwningPointerArray, a growable array of raw pointers that
 * deletes its items in its destructor and in Clear, DestroyAt and Truncate. Each list adds,
 * indexes and counts its objects, and the New and Delete helpers create or destroy single objects
 * without throwing. CFieldList adds lookup by identifier and by order, identifiers chosen above
 * every live, removed and reserved one, deletion that closes gaps in the order, copying and text
 * search.
 */
#include "brennic/ObjectLists.h"

#include "Utf.h"
#include "brennic/Objects.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_map>

ArrayBoundsError::ArrayBoundsError() : std::out_of_range("array bounds exceeded") {}

ArrayBoundsError::~ArrayBoundsError() = default;

namespace brennic::detail {

template <typename T>
OwningPointerArray<T>::~OwningPointerArray()
{
    Clear();
}

template <typename T>
bool OwningPointerArray<T>::Append(T* item)
{
    // Capacity grows 1, 2, 4, 8 and so on. When the limit or memory runs out, Append returns false
    // and the item is not stored, so the caller still owns it.
    if (m_count == m_capacity && !Grow(m_capacity == 0 ? 1 : 2 * m_capacity)) {
        return false;
    }
    m_items[m_count++] = item;
    return true;
}

template <typename T>
bool OwningPointerArray<T>::Reserve(int count)
{
    return count <= m_capacity || Grow(count);
}

template <typename T>
bool OwningPointerArray<T>::Grow(int capacity)
{
    // On any refusal the old array and its count stay as they were.
    if (capacity > kCapacityLimit) {
        return false;
    }
    T** grown = new (std::nothrow) T*[capacity];
    if (!grown) {
        return false;
    }
    std::copy_n(m_items, m_count, grown);
    delete[] m_items;
    m_items = grown;
    m_capacity = capacity;
    return true;
}

template <typename T>
T* OwningPointerArray<T>::At(int index) const
{
    if (index < 0 || index >= m_count) {
        // Every index in range 0 to count minus 1 is accepted; any other index throws
        // ArrayBoundsError, including from DestroyAt and every GetXxx by index.
        throw ArrayBoundsError();
    }
    return m_items[index];
}

template <typename T>
void OwningPointerArray<T>::DestroyAt(int index)
{
    delete At(index);
    // Later pointers shift down one place, keeping their order; the capacity stays the same.
    std::copy(m_items + index + 1, m_items + m_count, m_items + index);
    --m_count;
}

template <typename T>
void OwningPointerArray<T>::Clear()
{
    for (int i = 0; i < m_count; ++i) {
        delete m_items[i];
    }
    delete[] m_items;
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

template <typename T>
void OwningPointerArray<T>::Truncate(int count)
{
    // A count of 0 or below empties the array, while its allocation and capacity stay.
    while (m_count > count && m_count > 0) {
        delete m_items[--m_count];
    }
}

// Explicit instantiations are needed because the template's member definitions exist only in this
// file.
template class OwningPointerArray<CCard>;
template class OwningPointerArray<CCategory>;
template class OwningPointerArray<CTemplate>;
template class OwningPointerArray<CField>;

} // namespace brennic::detail

namespace {

// A new object, or null when memory runs out: the factories never throw.
template <typename T>
T* NewObject()
{
    return new (std::nothrow) T();
}

} // namespace

CCardList::CCardList() = default;
CCardList::~CCardList() = default;

int CCardList::AddCard(CCard* card)
{
    return m_cards.Append(card) ? 1 : 0;
}

CCard* CCardList::GetCard(int index) const
{
    return m_cards.At(index);
}

int CCardList::GetCount() const
{
    return m_cards.Count();
}

CCard* CCardList::NewCard()
{
    return NewObject<CCard>();
}

void CCardList::DeleteCard(CCard* card)
{
    delete card;
}

CCategoryList::CCategoryList() = default;
CCategoryList::~CCategoryList() = default;

int CCategoryList::AddCategory(CCategory* category)
{
    return m_categories.Append(category) ? 1 : 0;
}

CCategory* CCategoryList::GetCategory(int index) const
{
    return m_categories.At(index);
}

int CCategoryList::GetCount() const
{
    return m_categories.Count();
}

CCategory* CCategoryList::NewCategory()
{
    return NewObject<CCategory>();
}

void CCategoryList::DeleteCategory(CCategory* category)
{
    delete category;
}

CTemplateList::CTemplateList() = default;
CTemplateList::~CTemplateList() = default;

int CTemplateList::AddTemplate(CTemplate* templ)
{
    return m_templates.Append(templ) ? 1 : 0;
}

CTemplate* CTemplateList::GetTemplate(int index) const
{
    return m_templates.At(index);
}

int CTemplateList::GetCount() const
{
    return m_templates.Count();
}

CTemplate* CTemplateList::NewTemplate()
{
    return NewObject<CTemplate>();
}

void CTemplateList::DeleteTemplate(CTemplate* templ)
{
    delete templ;
}

CFieldList::CFieldList() = default;
CFieldList::~CFieldList() = default;

int CFieldList::AddField(CField* field)
{
    return m_fields.Append(field) ? 1 : 0;
}

CField* CFieldList::GetFieldByIndex(int index) const
{
    return m_fields.At(index);
}

int CFieldList::GetCount() const
{
    return m_fields.Count();
}

CField* CFieldList::GetFieldById(int id, int create)
{
    // Searches linearly. With create set, a missing identifier gets a new default field with order
    // 0, appended to the list; the result is null when memory or capacity runs out.
    for (int i = 0; i < GetCount(); ++i) {
        CField* field = GetFieldByIndex(i);
        if (field->GetId() == id) {
            return field;
        }
    }
    if (!create) {
        return nullptr;
    }
    auto* field = new (std::nothrow) CField(id, 0, nullptr, CField::FieldTypeDefault);
    if (field && !m_fields.Append(field)) {
        delete field;
        return nullptr;
    }
    return field;
}

CField* CFieldList::GetFieldByOrder(int order) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CField* field = GetFieldByIndex(i);
        if (field->GetOrder() == order) {
            return field;
        }
    }
    return nullptr;
}

int CFieldList::GetNextId() const
{
    // Example: live identifiers 1 and 4 with removed identifier 6 give 7, and an empty list gives
    // 1. Counting removed and reserved identifiers keeps them from being handed out again.
    int nextId = 1;
    const auto above = [&nextId](int id) {
        // Identifiers come from the wallet file; the largest one must not overflow.
        if (id >= nextId) {
            nextId = id == std::numeric_limits<int>::max() ? id : id + 1;
        }
    };
    for (int i = 0; i < GetCount(); ++i) {
        above(GetFieldByIndex(i)->GetId());
    }
    std::for_each(m_removedIds.begin(), m_removedIds.end(), above);
    std::for_each(m_reservedIds.begin(), m_reservedIds.end(), above);
    return nextId;
}

int CFieldList::GetNextOrder() const
{
    // The count plus one, whatever orders the fields hold: three fields give 4.
    return GetCount() + 1;
}

// Returns 1 only when a field with a nonzero order was removed. A field of order 0 is still
// removed but reports 0, and when the removed identifier cannot be recorded, the field stays and 0
// is returned.
int CFieldList::DeleteField(int id)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetFieldByIndex(i)->GetId() != id) {
            continue;
        }
        const int removedOrder = GetFieldByIndex(i)->GetOrder();
        // Without the record a save would keep the field's values for the next field that
        // takes its identifier.
        if (std::find(m_removedIds.begin(), m_removedIds.end(), id) == m_removedIds.end()) {
            try {
                m_removedIds.push_back(id);
            } catch (const std::bad_alloc&) {
                return 0;
            }
        }
        m_fields.DestroyAt(i);
        if (removedOrder == 0) {
            return 0;
        }
        // Example: removing order 2 from orders 1, 2 and 3 renumbers 3 to 2.
        for (int j = 0; j < GetCount(); ++j) {
            CField* field = GetFieldByIndex(j);
            if (field->GetOrder() > removedOrder) {
                field->SetOrder(field->GetOrder() - 1);
            }
        }
        return 1;
    }
    return 0;
}

int CFieldList::GetRemovedCount() const
{
    return static_cast<int>(m_removedIds.size());
}

int CFieldList::GetRemovedId(int index) const
{
    if (index < 0 || index >= GetRemovedCount()) {
        throw ArrayBoundsError();
    }
    return m_removedIds[static_cast<std::size_t>(index)];
}

void CFieldList::CopyTo(CFieldList* destination, int valuesOnly) const
{
    // Copying to null or onto the list itself does nothing. The destination is reset first, so a
    // values-only copy leaves it without removed or reserved identifiers, and its fields keep only
    // their identifiers and values.
    if (!destination || destination == this) {
        return;
    }
    destination->Reset();
    if (!valuesOnly) {
        try {
            destination->m_removedIds = m_removedIds;
            destination->m_reservedIds = m_reservedIds;
        } catch (const std::bad_alloc&) {
            // The copy goes on without them, as a list that removed nothing.
        }
    }
    // One lookup per field, so that copying stays linear in the fields.
    std::unordered_map<int, CField*> copies;
    for (int i = 0; i < GetCount(); ++i) {
        const CField* source = GetFieldByIndex(i);
        // Source fields that share an identifier share one copy, so the later values overwrite the
        // earlier ones. A failed allocation or append skips that field and forgets the entry, so a
        // later field with the same identifier tries again.
        CField*& copy = copies[source->GetId()];
        if (!copy) {
            copy = new (std::nothrow) CField(source->GetId(), 0, nullptr, CField::FieldTypeDefault);
            if (copy && !destination->AddField(copy)) {
                delete copy;
                copy = nullptr;
            }
        }
        if (!copy) {
            copies.erase(source->GetId());
            continue;
        }
        copy->SetValue(source->GetValue());
        if (!valuesOnly) {
            copy->SetName(source->GetName());
            copy->SetOrder(source->GetOrder());
            copy->SetFieldType(source->GetFieldType());
        }
    }
}

// Returns 1 as soon as any field's value contains the text, and 0 otherwise.
int CFieldList::Search(const char16_t* text, int ignoreCase) const
{
    brennic::detail::TextSearch search(text, ignoreCase != 0);
    return Search(search);
}

int CFieldList::Search(brennic::detail::TextSearch& search) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (search.FoundIn(GetFieldByIndex(i)->GetValue())) {
            return 1;
        }
    }
    return 0;
}

void CFieldList::Reset()
{
    m_fields.Clear();
    m_removedIds.clear();
    // shrink_to_fit gives back the vectors' storage as well as their contents.
    m_removedIds.shrink_to_fit();
    m_reservedIds.clear();
    m_reservedIds.shrink_to_fit();
}
