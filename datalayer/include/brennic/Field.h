#pragma once

#include "brennic/Export.h"

#include <memory>

// One field of a template (identifier, name, order, type) or one value of a card
// (identifier and value). Texts are zero-terminated UTF-16 owned by the field; a getter
// returns the field's own pointer, valid until the next change of that text.
class BRENNIC_EXPORT CField
{
public:
    // How the user interface edits and shows a value; the library only stores it, and
    // keeps a stored number outside these as it is.
    enum FieldType : int
    {
        FieldTypeDefault = 0,
        FieldTypeUpperCase = 1,
        FieldTypeProperCase = 2,
        FieldTypePassword = 3,
        FieldTypeWebAddress = 4,
        FieldTypeEmailAddress = 5,
        FieldTypePhoneNumber = 6,
        FieldTypeCurrency = 7,
    };

    // Copies name (null stays null); the value starts null.
    CField(int id, int order, const char16_t* name, FieldType type);
    ~CField();

    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    int GetId() const { return m_id; }

    const char16_t* GetName() const { return m_name.get(); }
    // Returns 1 when the stored name changed, else 0.
    int SetName(const char16_t* name);

    const char16_t* GetValue() const { return m_value.get(); }
    // Returns 1 when the stored value changed, else 0.
    int SetValue(const char16_t* value);

    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }

    FieldType GetFieldType() const { return m_type; }
    void SetFieldType(FieldType type) { m_type = type; }

    // Releases name and value and leaves both null.
    void CleanUp();

private:
    int m_id;
    std::unique_ptr<char16_t[]> m_name;
    std::unique_ptr<char16_t[]> m_value;
    int m_order;
    FieldType m_type;
};
