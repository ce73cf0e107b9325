#pragma once

#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "QuistorApp.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The objects of an earlier-generation wallet as its archive stores them. They share names
// with the data layer's classes but nothing else.
namespace legacy {

inline constexpr std::size_t kSlotCount = 15;

// What every stored card, template and category begins with.
struct CBaseObject
{
    std::int32_t identifier = -1;
    std::int32_t iconNumber = 0;
    std::u16string name;
    std::u16string secondText;
    std::u16string templateId;

protected:
    // Identifier, name, icon number, second text, template identifier: the common head of
    // every record.
    void SerializeHead(CArchiveReader& archive);
    void SerializeHead(CArchiveWriter& archive) const;
    static void CryptTexts(CQuistorApp& app, bool encrypt,
                           std::initializer_list<std::u16string*> texts);
};

struct CAttachment
{
    std::u16string name;
    std::u16string text;
};

struct CField
{
    std::u16string name;
    std::int32_t type = 0;
};

struct CCard : CBaseObject
{
    CCard() { iconNumber = 500; }

    std::int32_t categoryId = 0;
    std::int32_t integerA = 0;
    std::int32_t integerB = 0;
    std::array<CAttachment, 3> attachments;
    // Colours hold red in bits 0-7, green in 8-15 and blue in 16-23.
    std::uint32_t textColour = 0;
    std::uint32_t backgroundColour = 0;
    std::u16string notes;
    // Value i belongs to field i of the card's template; empty means unset.
    std::array<std::u16string, kSlotCount> values;

    static constexpr std::uint64_t kMinimumArchiveBytes = 7 * 4 + 24 * 1;

    void Serialize(CArchiveReader& archive);
    void Serialize(CArchiveWriter& archive) const;
    // Runs name, second text, attachment texts, attachment names, notes and values through
    // the cipher.
    void Crypt(CQuistorApp& app, bool encrypt);
};

struct CCardTemplate : CBaseObject
{
    CCardTemplate()
    {
        iconNumber = 534;
        name = u"New Template";
    }

    // A field with an empty name is unused.
    std::array<CField, kSlotCount> fields;

    static constexpr std::uint64_t kMinimumArchiveBytes = 17 * 4 + 18 * 1;

    void Serialize(CArchiveReader& archive);
    void Serialize(CArchiveWriter& archive) const;
    void Crypt(CQuistorApp& app, bool encrypt);
};

struct CCategory : CBaseObject
{
    CCategory()
    {
        iconNumber = 500;
        name = u"New Category";
    }

    std::int32_t categoryFlag = 1;

    static constexpr std::uint64_t kMinimumArchiveBytes = 3 * 4 + 3 * 1;

    void Serialize(CArchiveReader& archive);
    void Serialize(CArchiveWriter& archive) const;
    void Crypt(CQuistorApp& app, bool encrypt);
};

// An owning list of one kind of record, in file order.
template <class T>
class CObjectList
{
public:
    // A count, then that many records, each decrypted as it is read. A count of zero or below
    // is an empty list; a count that the remaining bytes cannot hold fails before allocating.
    void Serialize(CArchiveReader& archive, CQuistorApp& app)
    {
        m_items.clear();
        const std::int32_t count = archive.ReadInt32();
        if (count <= 0) {
            return;
        }
        archive.Require(static_cast<std::uint64_t>(count) * T::kMinimumArchiveBytes);
        m_items.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            T& item = m_items.emplace_back();
            item.Serialize(archive);
            item.Crypt(app, false);
        }
    }

    // The storing direction: the count, then each record encrypted.
    void Serialize(CArchiveWriter& archive, CQuistorApp& app) const
    {
        archive.WriteInt32(static_cast<std::int32_t>(m_items.size()));
        for (T item : m_items) {
            item.Crypt(app, true);
            item.Serialize(archive);
        }
    }

    void Add(T item) { m_items.push_back(std::move(item)); }
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }
    std::size_t GetCount() const { return m_items.size(); }
    const T& operator[](std::size_t index) const { return m_items.at(index); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

using CCardList = CObjectList<CCard>;
using CCardTemplateList = CObjectList<CCardTemplate>;
using CCategoryList = CObjectList<CCategory>;

} // namespace legacy
