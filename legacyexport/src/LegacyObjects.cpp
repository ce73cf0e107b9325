/*
 * Reads and writes the fixed archive layout of the legacy card, template and category records, and
 * runs their texts through the application's cipher. Every record's reader and writer go through
 * the same shared head and then the same type-specific fields, so the two directions match only
 * while their field orders match. CObjectList drives these methods: on load it calls Serialize and
 * then Crypt with encrypt false, and on store it encrypts a copy and then serializes it.
 * Identifiers, numbers, colours, field types and the template identifier are never passed to the
 * cipher.
 */
#include "LegacyObjects.h"

namespace legacy {

void CBaseObject::SerializeHead(CArchiveReader& archive)
{
    identifier = archive.ReadInt32();
    name = archive.ReadString();
    iconNumber = archive.ReadInt32();
    secondText = archive.ReadString();
    templateId = archive.ReadString();
}

void CBaseObject::SerializeHead(CArchiveWriter& archive) const
{
    archive.WriteInt32(identifier)
        .WriteString(name)
        .WriteInt32(iconNumber)
        .WriteString(secondText)
        .WriteString(templateId);
}

// Each pointed-to string is replaced in place by the cipher's output; the pointer list is only
// borrowed for the call.
void CBaseObject::CryptTexts(CQuistorApp& app, bool encrypt,
                             std::initializer_list<std::u16string*> texts)
{
    for (std::u16string* text : texts) {
        *text = app.CryptText(*text, encrypt);
    }
}

// Counting the head, this reads 7 four-byte numbers and 24 strings, the counts that
// kMinimumArchiveBytes is built from.
void CCard::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    categoryId = archive.ReadInt32();
    integerA = archive.ReadInt32();
    integerB = archive.ReadInt32();
    // Each of the three attachments is stored as its text followed by its name; no count is
    // stored, so the array size alone fixes the layout.
    for (CAttachment& attachment : attachments) {
        attachment.text = archive.ReadString();
        attachment.name = archive.ReadString();
    }
    textColour = archive.ReadUInt32();
    backgroundColour = archive.ReadUInt32();
    notes = archive.ReadString();
    // All 15 values are read whether or not the template defines that many fields; an unused value
    // is simply empty.
    for (std::u16string& value : values) {
        value = archive.ReadString();
    }
}

void CCard::Serialize(CArchiveWriter& archive) const
{
    SerializeHead(archive);
    // The writer calls chain because each returns the archive, and they follow the reader's order
    // exactly.
    archive.WriteInt32(categoryId).WriteInt32(integerA).WriteInt32(integerB);
    for (const CAttachment& attachment : attachments) {
        archive.WriteString(attachment.text).WriteString(attachment.name);
    }
    archive.WriteUInt32(textColour).WriteUInt32(backgroundColour).WriteString(notes);
    for (const std::u16string& value : values) {
        archive.WriteString(value);
    }
}

void CCard::Crypt(CQuistorApp& app, bool encrypt)
{
    CryptTexts(app, encrypt,
               {&name, &secondText, &attachments[0].text, &attachments[1].text,
                &attachments[2].text, &attachments[0].name, &attachments[1].name,
                &attachments[2].name, &notes});
    for (std::u16string& value : values) {
        value = app.CryptText(value, encrypt);
    }
}

// Two head numbers plus 15 field types make the 17 four-byte numbers, and three head strings plus
// 15 field names make the 18 strings, that kMinimumArchiveBytes counts.
void CCardTemplate::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    for (CField& field : fields) {
        // Each field stores its type before its name, the reverse of the struct's member order.
        field.type = archive.ReadInt32();
        field.name = archive.ReadString();
    }
}

void CCardTemplate::Serialize(CArchiveWriter& archive) const
{
    SerializeHead(archive);
    for (const CField& field : fields) {
        archive.WriteInt32(field.type).WriteString(field.name);
    }
}

void CCardTemplate::Crypt(CQuistorApp& app, bool encrypt)
{
    CryptTexts(app, encrypt, {&name, &secondText});
    // Field types are numbers and stay as stored; only the field names go through the cipher.
    for (CField& field : fields) {
        field.name = app.CryptText(field.name, encrypt);
    }
}

void CCategory::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    // The head plus this one flag are the 3 numbers and 3 strings that kMinimumArchiveBytes
    // counts.
    categoryFlag = archive.ReadInt32();
}

void CCategory::Serialize(CArchiveWriter& archive) const
{
    SerializeHead(archive);
    archive.WriteInt32(categoryFlag);
}

void CCategory::Crypt(CQuistorApp& app, bool encrypt)
{
    CryptTexts(app, encrypt, {&name, &secondText});
}

} // namespace legacy
