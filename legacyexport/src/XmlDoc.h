#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// An XML document kept as one UTF-16 text plus one position record per element, so that
// elements are spliced into place without rebuilding the text. Every element ends in CR LF;
// there is no indentation, declaration or byte-order mark.
class CXmlDoc
{
public:
    enum AppendFlag : unsigned
    {
        Cdata = 0x1,             // the value goes into a CDATA section
        NoLineBreak = 0x2,       // no CR LF after the element or inside a parent it opens
        SpaceBeforeSlash = 0x4,  // an element without value ends in " />"
        KeepReferences = 0x8,    // a well-formed entity or character reference stays as it is
        StartTagOnly = 0x10,     // only "<name>", left open; refused with a value
        EscapeQuotes = 0x100,    // apostrophes and quotation marks are escaped too
        ReplaceContent = 0x1000, // the element replaces the parent's whole content
        InsertBefore = 0x2000,   // before the current position instead of after it
        AsChild = 0x4000,        // inside the current element, which stays current
    };

    // The empty document: the parse of an empty text.
    CXmlDoc();

    // Replaces the whole text and parses it into elements; positions start at the document
    // level again. True when the text holds exactly one well-formed root element; otherwise
    // the result names the first fault, and what could be read is kept.
    [[nodiscard]] bool SetText(std::u16string_view text);

    // Adds an element under the parent position, after the current position or, without
    // one, after the parent's last child; it becomes the current position. An empty value
    // gives a single tag. Characters XML cannot hold are written as U+FFFD.
    [[nodiscard]] bool AppendElement(std::u16string_view name, std::u16string_view value = {},
                                     unsigned flags = 0);

    // The current element becomes the parent position; false when there is none.
    [[nodiscard]] bool EnterElement();
    // The parent becomes the current position again; false at the document level.
    [[nodiscard]] bool LeaveElement();

    // Writes the text as UTF-8 to the file, created owner-only or truncated.
    [[nodiscard]] bool SaveToFile(const std::filesystem::path& path);

    // The message of the last parse or save (an empty text after a faultless parse).
    const std::u16string& GetResult() const { return m_result; }

private:
    struct ElementRecord
    {
        std::size_t start = 0;  // offset of its "<"
        std::size_t length = 0; // tags included
        std::size_t startTagLength = 0;
        std::size_t endTagLength = 0; // 0 for a single tag or an open start tag
        bool startTagOnly = false;
        std::size_t parent = 0;
        std::size_t firstChild = 0;
        std::size_t next = 0;
        std::size_t previous = 0; // the first child's previous is the last child
    };

    // Record 0 stands for the document level; index 0 in a link means none.
    static constexpr std::size_t kNone = 0;

    class Parser;

    std::u16string ElementName(std::size_t index) const;
    std::size_t InsertionOffset(std::size_t parent, std::size_t reference, bool before) const;
    std::size_t SkipWhitespaceBeforeTag(std::size_t offset) const;
    void Link(std::size_t index, std::size_t reference, bool before);
    void ShiftAfterInsertion(std::size_t index, std::ptrdiff_t delta);

    std::u16string m_text;
    std::u16string m_result;
    std::vector<ElementRecord> m_records;
    std::size_t m_parent = kNone;
    std::size_t m_current = kNone;
    std::size_t m_child = kNone;
};
