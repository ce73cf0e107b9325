/*
 * Implements the wallet objects: a base object holding a name, icon id, icon path, template id and
 * category id, plus the card, category and template kinds built on it. Each setter compares the
 * new value with the held one and raises the dirty flag only on a real change. Texts are stored as
 * private copies through AssignOwnedText. Cards add notes, colours and a favourite flag, and
 * search their name, notes and field values with one prepared search. Templates can give
 * themselves a random GUID identifier without becoming dirty.
 */
#include "brennic/Objects.h"

#include "OwnedText.h"
#include "Utf.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <openssl/rand.h>

using brennic::detail::AssignOwnedText;
using brennic::detail::TextEquals;
using brennic::detail::TextSearch;

namespace {

// What the wallet file holds where an absent text was written.
constexpr char16_t kAbsentTextMarker[] = u"(NULL)";

// The initial icon id each kind passes to CBaseObject; cards and templates start with the same
// one.
constexpr int kCardIcon = 2;
constexpr int kCategoryIcon = 3;
constexpr int kTemplateIcon = 2;

// Room for a GUID's registry text form and its terminator.
using GuidText = char16_t[40];

// A random (version 4) GUID in its registry text form: braces, 38 characters,
// upper-case hexadecimal. False when no random bytes are available.
bool MakeGuidText(GuidText& guidText)
{
    std::array<unsigned char, 16> bytes;
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) {
        return false;
    }
    // Sets the GUID version: the high nibble of byte 6 becomes 4.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    // Sets the variant: the top two bits of byte 8 become binary 10.
    bytes[8] = (bytes[8] & 0x3F) | 0x80;

    char text[40];
    const int written = std::snprintf(
        text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    // 38 characters is 32 hex digits plus 4 hyphens plus 2 braces; any other count means the
    // formatting did not come out whole.
    if (written != 38) {
        return false;
    }
    // Copies 39 characters, the terminator included, into the 40-unit buffer, widening each char
    // to char16_t.
    std::copy_n(text, written + 1, guidText);
    return true;
}

} // namespace

CBaseObject::CBaseObject(int iconId) : m_iconId(iconId) {}

CBaseObject::~CBaseObject() = default;

void CBaseObject::SetCategoryId(int categoryId)
{
    // The comparison comes before the store, so setting the category an object already has leaves
    // it clean.
    markDirtyIf(categoryId != m_categoryId);
    m_categoryId = categoryId;
}

const char16_t* CBaseObject::GetTemplateId() const
{
    // A template id read back as the marker text is reported as no template (null), whereas
    // GetIconPath turns the same marker into empty text.
    if (TextEquals(m_templateId.get(), kAbsentTextMarker)) {
        return nullptr;
    }
    return m_templateId.get();
}

void CBaseObject::SetTemplateId(const char16_t* templateId)
{
    // AssignOwnedText reports 1 only on a real change, so setting null on an object that holds no
    // template id keeps it clean.
    markDirtyIf(AssignOwnedText(m_templateId, templateId));
}

void CBaseObject::SetName(const char16_t* name)
{
    markDirtyIf(AssignOwnedText(m_name, name));
}

void CBaseObject::SetIconId(int iconId)
{
    markDirtyIf(iconId != m_iconId);
    m_iconId = iconId;
}

const char16_t* CBaseObject::GetIconPath() const
{
    if (TextEquals(m_iconPath.get(), kAbsentTextMarker)) {
        return u"";
    }
    return m_iconPath.get();
}

void CBaseObject::SetIconPath(const char16_t* iconPath)
{
    markDirtyIf(AssignOwnedText(m_iconPath, iconPath));
}

void CBaseObject::cleanUp()
{
    m_name.reset();
    m_iconPath.reset();
    m_templateId.reset();
}

void CBaseObject::markDirtyIf(int changed)
{
    // The flag is only raised here, never lowered.
    if (changed) {
        m_dirty = 1;
    }
}

CCard::CCard() : CBaseObject(kCardIcon) {}

CCard::~CCard() = default;

void CCard::SetNotes(const char16_t* notes)
{
    markDirtyIf(AssignOwnedText(m_notes, notes));
}

void CCard::SetTextColor(const char16_t* color)
{
    markDirtyIf(AssignOwnedText(m_textColor, color));
}

void CCard::SetBackColor(const char16_t* color)
{
    markDirtyIf(AssignOwnedText(m_backColor, color));
}

void CCard::SetFavorite(int favorite)
{
    markDirtyIf(favorite != m_favorite);
    m_favorite = favorite;
}

int CCard::Search(const char16_t* text, int ignoreCase) const
{
    // The search text is folded once for the name, the notes and every value.
    TextSearch search(text, ignoreCase != 0);
    // Checks the name first, then the notes, and reaches the field values only if neither matched.
    if (search.FoundIn(GetName()) || search.FoundIn(GetNotes())) {
        return 1;
    }
    return m_fields.Search(search);
}

void CCard::CleanUp()
{
    // Frees the base object's texts first, then the card's own three.
    cleanUp();
    m_notes.reset();
    m_textColor.reset();
    m_backColor.reset();
}

CCategory::CCategory() : CBaseObject(kCategoryIcon) {}

CCategory::~CCategory() = default;

void CCategory::CleanUp()
{
    cleanUp();
}

CTemplate::CTemplate() : CBaseObject(kTemplateIcon) {}

CTemplate::~CTemplate() = default;

void CTemplate::GenerateIdentifier()
{
    GuidText guidText;
    if (MakeGuidText(guidText)) {
        // A new identifier is not an edit of the template: the dirty flag stays.
        const int dirty = IsDirty();
        SetTemplateId(guidText);
        SetDirty(dirty);
    }
}

void CTemplate::CleanUp()
{
    cleanUp();
}
