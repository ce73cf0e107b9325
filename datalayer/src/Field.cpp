/*
 * Holds one field's identifier, order, type and its own copies of a name and a value text; SetName
 * and SetValue replace a text through AssignOwnedText and return its result, and CleanUp drops
 * both texts.
 */
#include "brennic/Field.h"

#include "OwnedText.h"

using brennic::detail::AssignOwnedText;
using brennic::detail::CopyText;

CField::CField(int id, int order, const char16_t* name, FieldType type)
    : m_id(id), m_name(CopyText(name)), m_order(order), m_type(type)
{
}

CField::~CField() = default;

int CField::SetName(const char16_t* name)
{
    return AssignOwnedText(m_name, name);
}

int CField::SetValue(const char16_t* value)
{
    return AssignOwnedText(m_value, value);
}

void CField::CleanUp()
{
    m_name.reset();
    m_value.reset();
}
