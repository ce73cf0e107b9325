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

void CBaseObject::CryptTexts(CQuistorApp& app, bool encrypt,
                             std::initializer_list<std::u16string*> texts)
{
    for (std::u16string* text : texts) {
        *text = app.CryptText(*text, encrypt);
    }
}

void CCard::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    categoryId = archive.ReadInt32();
    integerA = archive.ReadInt32();
    integerB = archive.ReadInt32();
    for (CAttachment& attachment : attachments) {
        attachment.text = archive.ReadString();
        attachment.name = archive.ReadString();
    }
    textColour = archive.ReadUInt32();
    backgroundColour = archive.ReadUInt32();
    notes = archive.ReadString();
    for (std::u16string& value : values) {
        value = archive.ReadString();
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

void CCardTemplate::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    for (CField& field : fields) {
        field.type = archive.ReadInt32();
        field.name = archive.ReadString();
    }
}

void CCardTemplate::Crypt(CQuistorApp& app, bool encrypt)
{
    CryptTexts(app, encrypt, {&name, &secondText});
    for (CField& field : fields) {
        field.name = app.CryptText(field.name, encrypt);
    }
}

void CCategory::Serialize(CArchiveReader& archive)
{
    SerializeHead(archive);
    categoryFlag = archive.ReadInt32();
}

void CCategory::Crypt(CQuistorApp& app, bool encrypt)
{
    CryptTexts(app, encrypt, {&name, &secondText});
}

} // namespace legacy
