#pragma once

#include "brennic/Export.h"

// The wallet object model: cards, categories and templates as the wallet file holds them.
//
// Texts are zero-terminated UTF-16, owned by the object: a setter stores a private copy,
// a getter returns the object's own pointer, valid until the next change of that text.
// Null and empty texts are distinct. Setters mark the object dirty only when a stored
// property really changes.

#include "brennic/Field.h"
#include "brennic/ObjectLists.h"

#include <memory>

// The properties shared by cards, categories and templates. Not made on its own and
// never destroyed through a pointer to the base.
class BRENNIC_EXPORT CBaseObject
{
public:
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // Row identifier in the wallet file; 0 until first saved. Never marks dirty.
    long GetId() const { return m_id; }
    void SetId(long id) { m_id = id; }

    // For a card its category, for a category its parent (0 at the top level).
    int GetCategoryId() const { return m_categoryId; }
    void SetCategoryId(int categoryId);

    // Null when unset or when the held text is the absent-text marker "(NULL)".
    const char16_t* GetTemplateId() const;
    void SetTemplateId(const char16_t* templateId);

    const char16_t* GetName() const { return m_name.get(); }
    void SetName(const char16_t* name);

    // Number of a built-in icon; a non-empty icon path wins over it.
    int GetIconId() const { return m_iconId; }
    void SetIconId(int iconId);

    // Null when unset; an empty text when the held text is the marker "(NULL)".
    const char16_t* GetIconPath() const;
    void SetIconPath(const char16_t* iconPath);

    int IsDirty() const { return m_dirty; }
    void SetDirty(int dirty) { m_dirty = dirty; }

protected:
    // The icon number is each kind's own default.
    explicit CBaseObject(int iconId);
    ~CBaseObject();

    // Releases the template identifier, name and icon path and leaves them null.
    void cleanUp();
    // Marks the object dirty when a setter reports a change.
    void markDirtyIf(int changed);

private:
    long m_id = 0;
    int m_categoryId = 0;
    std::unique_ptr<char16_t[]> m_templateId;
    std::unique_ptr<char16_t[]> m_name;
    int m_iconId;
    std::unique_ptr<char16_t[]> m_iconPath;
    int m_dirty = 0;
};

class BRENNIC_EXPORT CCard : public CBaseObject
{
public:
    CCard();
    ~CCard();

    const char16_t* GetNotes() const { return m_notes.get(); }
    void SetNotes(const char16_t* notes);

    // Colour texts ("#RRGGBB" as the user interface writes them; stored as given).
    const char16_t* GetTextColor() const { return m_textColor.get(); }
    void SetTextColor(const char16_t* color);
    const char16_t* GetBackColor() const { return m_backColor.get(); }
    void SetBackColor(const char16_t* color);

    int IsFavorite() const { return m_favorite; }
    void SetFavorite(int favorite);

    // The card's values, one field per template field that has a value, keyed by the
    // template's field identifier. Changing them does not mark the card dirty.
    CFieldList* GetFields() { return &m_fields; }
    const CFieldList* GetFields() const { return &m_fields; }

    // 1 when text occurs in the name, else in the notes, else in any field value.
    // An empty or null text matches nothing; ignoreCase compares case-folded copies.
    int Search(const char16_t* text, int ignoreCase) const;

    // Releases every text (name, icon path, template identifier, notes, colours) and
    // leaves them null; numbers, flags and the field list are untouched.
    void CleanUp();

private:
    std::unique_ptr<char16_t[]> m_notes;
    std::unique_ptr<char16_t[]> m_textColor;
    std::unique_ptr<char16_t[]> m_backColor;
    CFieldList m_fields;
    int m_favorite = 0;
};

class BRENNIC_EXPORT CCategory : public CBaseObject
{
public:
    CCategory();
    ~CCategory();

    // A mark the user interface keeps in memory; never stored, never marks dirty.
    int IsDisplayed() const { return m_displayed; }
    void SetDisplayed(int displayed) { m_displayed = displayed; }

    // Releases the template identifier, name and icon path and leaves them null.
    void CleanUp();

private:
    int m_displayed = 0;
};

// A template: its identity is its template identifier text; the record and category
// identifiers are not used.
class BRENNIC_EXPORT CTemplate : public CBaseObject
{
public:
    CTemplate();
    ~CTemplate();

    // The field definitions (identifier, name, order, type), owned by the template.
    CFieldList* GetFields() { return &m_fields; }
    const CFieldList* GetFields() const { return &m_fields; }

    // Replaces the template identifier by a new random GUID in braces
    // ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal). When no random
    // GUID can be made the identifier is unchanged. The dirty flag is untouched.
    void GenerateIdentifier();

    // Releases the template identifier, name and icon path; the field list is untouched.
    void CleanUp();

private:
    CFieldList m_fields;
};
