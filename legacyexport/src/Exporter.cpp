/*
 * CExporter writes a wallet as one XML document: a vkdata element holding every template, then
 * every category, then every card, with legacy icon numbers remapped. DocumentBuilder remembers
 * the first refused step. Later steps still run, but Save then returns false without writing the
 * file.
 */
#include "Exporter.h"

#include "XmlDoc.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr std::int32_t kFirstLegacyIcon = 500;
constexpr std::int32_t kUnmappedIcon = 197;

// Indexed by the legacy number minus 500; 197 also marks the legacy icons without match.
constexpr std::array<std::int32_t, 96> kLegacyIconMap{
    3,   129, 129, 129, 129, 129, 129, 126, 190, 157, // 500
    165, 163, 162, 162, 162, 161, 161, 124, 109, 109, // 510
    110, 111, 1,   112, 109, 197, 148, 154, 136, 183, // 520
    160, 3,   197, 151, 136, 123, 197, 183, 185, 197, // 530
    197, 197, 197, 183, 122, 122, 186, 175, 172, 202, // 540
    108, 144, 142, 197, 197, 105, 105, 197, 197, 178, // 550
    176, 177, 173, 127, 131, 131, 120, 103, 114, 155, // 560
    168, 189, 188, 188, 158, 197, 150, 150, 101, 104, // 570
    104, 200, 169, 181, 181, 181, 181, 168, 203, 203, // 580
    159, 199, 197, 121, 197, 206,                     // 590
};

std::u16string Number(std::int32_t value)
{
    // Digits and the minus sign are ASCII, so widening each char gives the same text in UTF-16.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// "#" and two upper-case hexadecimal digits each for red, green and blue.
std::u16string ColourText(std::uint32_t colour)
{
    // Holds seven characters and the terminator, which is not copied into the result.
    char text[8];
    // The lowest byte is red: 0x00336699 gives #996633.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return std::u16string(text, text + 7);
}

// Builds the document; a step the document refuses makes the whole export fail.
class DocumentBuilder
{
public:
    void Value(std::u16string_view name, std::u16string_view value)
    {
        Step(m_doc.AppendElement(name, value));
    }
    // If AppendElement fails, EnterElement is not attempted.
    void Open(std::u16string_view name) { Step(m_doc.AppendElement(name) && m_doc.EnterElement()); }
    void Close() { Step(m_doc.LeaveElement()); }
    // True when every step was taken and the file written.
    [[nodiscard]] bool Save(const std::filesystem::path& path)
    {
        return m_built && m_doc.SaveToFile(path);
    }

private:
    // Once false, m_built stays false for the rest of the build.
    void Step(bool taken) { m_built = m_built && taken; }

    CXmlDoc m_doc;
    bool m_built = true;
};

void WriteTemplate(DocumentBuilder& xml, const legacy::CCardTemplate& cardTemplate)
{
    xml.Open(u"template");
    xml.Value(u"id", cardTemplate.templateId);
    xml.Value(u"name", cardTemplate.name);
    xml.Value(u"iconId", Number(CExporter::MapIconId(cardTemplate.iconNumber)));
    for (std::int32_t i = 0; i < std::int32_t(legacy::kSlotCount); ++i) {
        const legacy::CField& field = cardTemplate.fields[i];
        // Slots with no name are skipped. The id is the slot index and order counts from one, so
        // slot 0 gives id 0 and order 1.
        if (field.name.empty()) {
            continue;
        }
        xml.Open(u"field");
        xml.Value(u"id", Number(i));
        xml.Value(u"name", field.name);
        xml.Value(u"type", Number(field.type));
        xml.Value(u"order", Number(i + 1));
        xml.Close();
    }
    xml.Close();
}

void WriteCategory(DocumentBuilder& xml, const legacy::CCategory& category)
{
    xml.Open(u"category");
    xml.Value(u"id", Number(category.identifier));
    // Every category is written with catId 0.
    xml.Value(u"catId", u"0");
    xml.Value(u"name", category.name);
    xml.Value(u"iconId", Number(CExporter::MapIconId(category.iconNumber)));
    xml.Value(u"templateId", category.templateId);
    xml.Close();
}

void WriteCard(DocumentBuilder& xml, const legacy::CCard& card)
{
    xml.Open(u"card");
    xml.Value(u"catId", Number(card.categoryId));
    xml.Value(u"name", card.name);
    xml.Value(u"iconId", Number(CExporter::MapIconId(card.iconNumber)));
    xml.Value(u"templateId", card.templateId);
    xml.Value(u"notes", card.notes);
    xml.Value(u"textColor", ColourText(card.textColour));
    xml.Value(u"backColor", ColourText(card.backgroundColour));
    for (std::int32_t i = 0; i < std::int32_t(legacy::kSlotCount); ++i) {
        // Empty values are left out, and the id is the slot index.
        if (card.values[i].empty()) {
            continue;
        }
        xml.Open(u"field");
        xml.Value(u"id", Number(i));
        xml.Value(u"value", card.values[i]);
        xml.Close();
    }
    xml.Close();
}

} // namespace

bool CExporter::Export(const legacy::CWallet& wallet, const std::filesystem::path& outputPath) const
{
    DocumentBuilder xml;
    xml.Open(u"vkdata");
    for (const legacy::CCardTemplate& cardTemplate : wallet.GetTemplates()) {
        WriteTemplate(xml, cardTemplate);
    }
    for (const legacy::CCategory& category : wallet.GetCategories()) {
        WriteCategory(xml, category);
    }
    for (const legacy::CCard& card : wallet.GetCards()) {
        WriteCard(xml, card);
    }
    xml.Close();
    return xml.Save(outputPath);
}

std::int32_t CExporter::MapIconId(std::int32_t oldIconNumber)
{
    // Subtracting in 64 bits keeps very low numbers from overflowing. 518 gives slot 18, while 499
    // and 596 fall outside the table and give 197.
    const std::int64_t slot = std::int64_t(oldIconNumber) - kFirstLegacyIcon;
    if (slot < 0 || slot >= std::int64_t(kLegacyIconMap.size())) {
        return kUnmappedIcon;
    }
    return kLegacyIconMap[static_cast<std::size_t>(slot)];
}
