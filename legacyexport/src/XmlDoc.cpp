/*
 * Keeps an XML document as one UTF-16 text plus a vector of element records holding offsets, tag
 * lengths and parent, first-child and sibling links, with record 0 as the document level. SetText
 * runs the Parser over the text once: it adds a record per start tag and completes it at the
 * matching end tag, while faults only set the first message in m_result. AppendElement builds a
 * new element's markup and splices it into the text. It then links the new record among its
 * siblings, and ShiftAfterInsertion moves every later offset and grows every enclosing length. The
 * m_parent, m_current and m_child positions decide where the next element goes, and EnterElement
 * and LeaveElement move them.
 */
#include "XmlDoc.h"

#include "TextConversion.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace {

// Written after each appended element, and inside a parent it opens, unless NoLineBreak is given.
constexpr std::u16string_view kLineBreak = u"\r\n";
constexpr char16_t kReplacementCharacter = u'\uFFFD';

// An unpaired surrogate arrives from NextCodePoint as itself and falls in the gap between 0xD7FF
// and 0xE000, so it is rejected; 0xFFFE and 0xFFFF fall above the second range.
bool IsXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A '#' is accepted so character references such as "&#38;" count too; what follows is checked
// only against the name characters below, where every unit from 0x80 up passes.
bool StartsReferenceName(char16_t c)
{
    return IsAsciiLetter(c) || c == u'#' || c == u'_' || c == u':' || c >= 0x80;
}

bool ContinuesReferenceName(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u':' ||
           c == u'_' || c >= 0x80;
}

// Controls other than tab, CR and LF, unpaired surrogates and U+FFFE/U+FFFF cannot appear in
// an XML 1.0 document at all, escaped or not.
std::u16string ToXmlCharacters(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // NextCodePoint moves i by one unit, or by two for a surrogate pair; the units it consumed are
    // copied whole or replaced by a single U+FFFD, so "a", U+0001, "b" becomes "a", U+FFFD, "b".
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (IsXmlCharacter(quistor::NextCodePoint(text, i))) {
            out.append(text.substr(start, i - start));
        } else {
            out += kReplacementCharacter;
        }
    }
    return out;
}

// Length of the entity or character reference starting with the "&" at text[at], ";"
// included; 0 when none starts there.
std::size_t ReferenceLength(std::u16string_view text, std::size_t at)
{
    // Example: at 0 in "&amp;x" the name runs over 'a', 'm', 'p' to the ';' at 4, giving 4 - 0 + 1
    // = 5; "&;", "& " and "&amp" with no ';' before the end give 0, so their '&' is escaped.
    std::size_t end = at + 1;
    if (end >= text.size() || !StartsReferenceName(text[end])) {
        return 0;
    }
    for (++end; end < text.size() && ContinuesReferenceName(text[end]); ++end) {
    }
    return end < text.size() && text[end] == u';' ? end - at + 1 : 0;
}

std::u16string EscapeText(std::u16string_view text, unsigned flags)
{
    std::u16string out;
    // A tenth more plus seven units for the growth escaping brings; the size only saves
    // reallocations.
    out.reserve(text.size() + text.size() / 10 + 7);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'<') {
            out += u"&lt;";
        } else if (c == u'>') {
            out += u"&gt;";
        } else if (c == u'&') {
            // Without KeepReferences every '&' becomes "&amp;", so a value already holding "&lt;"
            // is written as "&amp;lt;".
            const std::size_t reference =
                flags & CXmlDoc::KeepReferences ? ReferenceLength(text, i) : 0;
            if (reference > 0) {
                out.append(text.substr(i, reference));
                // The loop's ++i adds the last unit: for "&lt;", length 4, i moves 3 here and 1
                // there, landing after the ';'.
                i += reference - 1;
            } else {
                out += u"&amp;";
            }
        } else if (c == u'\'' && (flags & CXmlDoc::EscapeQuotes)) {
            out += u"&apos;";
        } else if (c == u'"' && (flags & CXmlDoc::EscapeQuotes)) {
            out += u"&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string CdataSection(std::u16string_view text)
{
    constexpr std::u16string_view kEnd = u"]]>";
    std::u16string out = u"<![CDATA[";
    for (std::size_t from = 0;;) {
        // A "]]>" inside the value would end the section early, so the section is split between
        // its brackets and its '>': "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", whose two
        // sections hold "a]]" and ">b".
        const std::size_t end = text.find(kEnd, from);
        if (end == std::u16string_view::npos) {
            out.append(text.substr(from));
            break;
        }
        out.append(text.substr(from, end - from));
        out += u"]]]]><![CDATA[>";
        from = end + kEnd.size();
    }
    out += kEnd;
    return out;
}

// A failed conversion gives an empty text rather than an error; it feeds only messages.
std::u16string Widen(std::string_view ascii)
{
    return quistor::Utf8ToUtf16(ascii).value_or(std::u16string());
}

std::u16string ErrorMessage(int error)
{
    char buffer[256] = {};
    // This strerror_r returns a pointer that may point into buffer or at a string of its own, so
    // its result is used rather than buffer.
    return Widen(strerror_r(error, buffer, sizeof buffer));
}

bool WriteAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked, so the rest goes in further calls; an interrupted
    // call is repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO is set for the caller, which reads errno
            // on false.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::size_t Moved(std::size_t offset, std::ptrdiff_t delta)
{
    // Computed in signed arithmetic because delta is negative when more text was removed than
    // inserted.
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + delta);
}

} // namespace

// One pass over the text that builds the element records. It never stops at a fault: it keeps
// the first message, and goes on with what it can read.
class CXmlDoc::Parser
{
public:
    // m_text views the document's own text, which must not change while the parser runs.
    explicit Parser(CXmlDoc& doc) : m_doc(doc), m_text(doc.m_text) {}

    void Run()
    {
        // An empty text gets its own message and no records beyond the document level.
        if (m_text.empty()) {
            Fault(u"Empty document");
            return;
        }
        while (m_at < m_text.size()) {
            // Character data between tags is skipped unread; only markup builds records.
            if (m_text[m_at] != u'<') {
                ++m_at;
                continue;
            }
            Markup();
        }
        // At the end of the text each element still open is reported and flattened by LeaveOpen;
        // the bottom entry, the document level, stays.
        while (m_open.size() > 1) {
            const std::size_t element = m_open.back();
            Fault(u"Element '" + m_doc.ElementName(element) + u"' at offset " +
                  Number(m_doc.m_records[element].start) + u" not ended");
            LeaveOpen(element);
        }
        // The document level's first child is the root; only elements are checked, so text outside
        // the root passes.
        const std::size_t root = m_doc.m_records[kNone].firstChild;
        if (root == kNone) {
            Fault(u"No root element");
        } else if (m_doc.m_records[root].next != kNone) {
            Fault(u"Root element has sibling");
        }
    }

private:
    static std::u16string Number(std::size_t value) { return Widen(std::to_string(value)); }

    static bool StartsName(char16_t c)
    {
        // Every unit above 'z' passes, non-ASCII ones included.
        return IsAsciiLetter(c) || c == u'_' || c == u':' || c > u'z';
    }

    static bool ContinuesName(char16_t c)
    {
        // A name runs to the first space, '/', '>', '<' or '='; other characters are not checked.
        return !IsXmlSpace(c) && c != u'/' && c != u'>' && c != u'<' && c != u'=';
    }

    void Fault(std::u16string message)
    {
        // Only the first fault is kept, and it is the one SetText's result names; later ones are
        // dropped.
        if (m_doc.m_result.empty()) {
            m_doc.m_result = std::move(message);
        }
    }

    bool At(std::u16string_view token) const
    {
        // compare stops at the end of the text, so a token running past it compares unequal.
        return m_text.compare(m_at, token.size(), token) == 0;
    }

    // Skips past the terminator, or reports the construct unterminated and ends the scan.
    void SkipPast(std::u16string_view terminator, std::u16string_view kind)
    {
        const std::size_t start = m_at;
        const std::size_t end = m_text.find(terminator, m_at);
        if (end == std::u16string_view::npos) {
            Fault(std::u16string(kind) + u" at offset " + Number(start) + u" unterminated");
            // Moving to the end stops Run's loop; everything after the opener stays unread.
            m_at = m_text.size();
            return;
        }
        m_at = end + terminator.size();
    }

    void Markup()
    {
        // The order matters: the longer "<!" forms come before the bare "<!" test, and "</" before
        // the start-tag test.
        if (At(u"<?")) {
            SkipPast(u"?>", u"Processing instruction");
        } else if (At(u"<!--")) {
            SkipPast(u"-->", u"Comment");
        } else if (At(u"<![CDATA[")) {
            SkipPast(u"]]>", u"CDATA Section");
        } else if (At(u"<!DOCTYPE")) {
            Doctype();
        } else if (At(u"<!")) {
            // Stepping one unit resumes the scan inside the rejected construct, whose text is
            // searched for further '<'.
            Fault(u"Incorrect ! tag at offset " + Number(m_at));
            ++m_at;
        } else if (At(u"</")) {
            EndTag();
        } else if (m_at + 1 < m_text.size() && StartsName(m_text[m_at + 1])) {
            StartTag();
        } else if (m_at + 1 >= m_text.size()) {
            Fault(u"tag at offset " + Number(m_at) + u" unterminated");
            m_at = m_text.size();
        } else {
            Fault(u"Incorrect tag name character at offset " + Number(m_at + 1));
            ++m_at;
        }
    }

    // A document type declaration, its internal subset in brackets included.
    void Doctype()
    {
        const std::size_t start = m_at;
        // Brackets are counted so a '>' inside the internal subset, as in an ENTITY declaration
        // between "[" and "]", does not end the declaration; the += 2 skips "<!".
        int brackets = 0;
        for (m_at += 2; m_at < m_text.size(); ++m_at) {
            const char16_t c = m_text[m_at];
            if (c == u'[') {
                ++brackets;
            } else if (c == u']') {
                --brackets;
            } else if (c == u'>' && brackets <= 0) {
                ++m_at;
                return;
            }
        }
        // The loop has left m_at at the end of the text, which ends the scan.
        Fault(u"Doctype at offset " + Number(start) + u" unterminated");
    }

    std::u16string_view ReadName()
    {
        // May return an empty view.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && ContinuesName(m_text[m_at])) {
            ++m_at;
        }
        return m_text.substr(start, m_at - start);
    }

    void SkipSpace()
    {
        while (m_at < m_text.size() && IsXmlSpace(m_text[m_at])) {
            ++m_at;
        }
    }

    void StartTag()
    {
        const std::size_t start = m_at;
        ++m_at;
        // The name is not kept: records store only offsets, and ElementName reads it back from the
        // text.
        ReadName();
        for (;;) {
            SkipSpace();
            // An unterminated tag adds no record.
            if (m_at >= m_text.size()) {
                Fault(u"Element tag at offset " + Number(start) + u" unterminated");
                return;
            }
            if (At(u"/>")) {
                m_at += 2;
                // A single tag is complete at once and never enters m_open.
                AddElement(start, m_at - start, true);
                return;
            }
            if (m_text[m_at] == u'>') {
                ++m_at;
                // An open start tag becomes the innermost open element until its end tag arrives.
                m_open.push_back(AddElement(start, m_at - start, false));
                return;
            }
            if (!Attribute()) {
                // A bad attribute drops the whole tag: no record is added for it.
                Fault(u"Incorrect tag at offset " + Number(start));
                // Resynchronise at the end of this tag or the start of the next one.
                while (m_at < m_text.size() && m_text[m_at] != u'>' && m_text[m_at] != u'<') {
                    ++m_at;
                }
                if (m_at < m_text.size() && m_text[m_at] == u'>') {
                    ++m_at;
                }
                return;
            }
        }
    }

    // name = "value" or name = 'value'.
    bool Attribute()
    {
        // The value ends at the next unit equal to its opening quote, so in a='x"y' the '"'
        // belongs to it; nothing inside is checked.
        if (!StartsName(m_text[m_at]) || ReadName().empty()) {
            return false;
        }
        SkipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != u'=') {
            return false;
        }
        ++m_at;
        SkipSpace();
        if (m_at >= m_text.size() || (m_text[m_at] != u'"' && m_text[m_at] != u'\'')) {
            return false;
        }
        const std::size_t end = m_text.find(m_text[m_at], m_at + 1);
        if (end == std::u16string_view::npos) {
            // An unclosed quote consumes the rest of the text, which ends the scan after
            // StartTag's fault.
            m_at = m_text.size();
            return false;
        }
        m_at = end + 1;
        return true;
    }

    void EndTag()
    {
        const std::size_t start = m_at;
        m_at += 2;
        const std::u16string name(ReadName());
        SkipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != u'>') {
            Fault(u"Element end tag at offset " + Number(start) + u" unterminated");
            return;
        }
        ++m_at;
        // Searched from the innermost open element outward, never reaching the bottom entry.
        // Example: with m_open [0, a, b, c], "</b>" stops at match 3, then c is left open and b
        // closed.
        std::size_t match = m_open.size();
        while (match > 1 && m_doc.ElementName(m_open[match - 1]) != name) {
            --match;
        }
        // No open element has this name: the end tag is reported and ignored, and every open
        // element stays open.
        if (match <= 1) {
            if (m_open.size() > 1) {
                const std::size_t open = m_open.back();
                Fault(u"End tag '" + name + u"' at offset " + Number(start) +
                      u" does not match start tag '" + m_doc.ElementName(open) + u"' at offset " +
                      Number(m_doc.m_records[open].start));
            } else {
                Fault(u"No start tag for end tag '" + name + u"' at offset " + Number(start));
            }
            return;
        }
        // Elements opened inside the matching one and never ended stay start tags.
        while (m_open.size() > match) {
            const std::size_t element = m_open.back();
            Fault(u"Element '" + m_doc.ElementName(element) + u"' at offset " +
                  Number(m_doc.m_records[element].start) + u" not ended");
            LeaveOpen(element);
        }
        const std::size_t element = m_open.back();
        m_open.pop_back();
        ElementRecord& record = m_doc.m_records[element];
        // The length now spans from the start tag to the '>' of the end tag, and the end tag's
        // length includes any space before its '>'.
        record.length = m_at - record.start;
        record.endTagLength = m_at - start;
        record.startTagOnly = false;
    }

    std::size_t AddElement(std::size_t start, std::size_t tagLength, bool singleTag)
    {
        // A new record covers only its tag, and an open one waits for EndTag to extend its length.
        ElementRecord element;
        element.start = start;
        element.startTagLength = tagLength;
        element.length = tagLength;
        element.startTagOnly = !singleTag;
        // The innermost open element, or the document level, is the parent; linking with no
        // reference appends the record as its last child.
        element.parent = m_open.back();
        const std::size_t index = m_doc.m_records.size();
        m_doc.m_records.push_back(element);
        m_doc.Link(index, kNone, false);
        return index;
    }

    // An element left open keeps its start tag only; what was read inside it follows it as
    // its siblings.
    void LeaveOpen(std::size_t element)
    {
        // The element is on top of m_open and, since everything read after it lies inside it, it
        // is its parent's last child.
        m_open.pop_back();
        // Children are collected first because relinking them rewrites the next links being
        // walked.
        std::vector<std::size_t> children;
        for (std::size_t child = m_doc.m_records[element].firstChild; child != kNone;
             child = m_doc.m_records[child].next) {
            children.push_back(child);
        }
        m_doc.m_records[element].firstChild = kNone;
        for (const std::size_t child : children) {
            ElementRecord& record = m_doc.m_records[child];
            record.parent = m_doc.m_records[element].parent;
            record.next = kNone;
            record.previous = kNone;
            // Appended in their old order after the element, they keep document order among its
            // parent's children.
            m_doc.Link(child, kNone, false);
        }
    }

    CXmlDoc& m_doc;
    std::u16string_view m_text;
    std::size_t m_at = 0;
    // The elements whose end tag is still to come; the document level at the bottom.
    std::vector<std::size_t> m_open{kNone};
};

CXmlDoc::CXmlDoc()
{
    // The empty text is no well-formed document: false is its parse's answer, not a fault.
    (void)SetText({});
}

bool CXmlDoc::SetText(std::u16string_view text)
{
    m_text = text;
    m_result.clear();
    // All old records are dropped and record 0 is rebuilt as the document level, so indexes start
    // again at 1.
    m_records.assign(1, ElementRecord{});
    m_parent = kNone;
    m_current = kNone;
    m_child = kNone;
    // The parser fills m_records and m_result; a faultless run leaves the result empty.
    Parser(*this).Run();
    return m_result.empty();
}

bool CXmlDoc::AppendElement(std::u16string_view name, std::u16string_view value, unsigned flags)
{
    const bool startTagOnly = flags & StartTagOnly;
    const bool asChild = flags & AsChild;
    // A value cannot go into an open start tag, and AsChild needs a current element to hold the
    // new one.
    if ((startTagOnly && !value.empty()) || (asChild && m_current == kNone)) {
        return false;
    }
    const bool before = flags & InsertBefore;
    const std::u16string_view lineBreak = flags & NoLineBreak ? u"" : kLineBreak;
    // With AsChild the new element goes inside m_current after m_child, otherwise inside m_parent
    // after m_current; a kNone reference means the end of the parent's content, or its start with
    // InsertBefore.
    const std::size_t parent = asChild ? m_current : m_parent;
    std::size_t reference = asChild ? m_child : m_current;

    ElementRecord element;
    element.parent = parent;
    std::u16string markup = u"<" + std::u16string(name);
    if (!value.empty()) {
        // Cleaning comes before escaping or CDATA, so U+FFFD replaces characters no XML text may
        // hold in either form.
        const std::u16string content = ToXmlCharacters(value);
        markup += u">" + (flags & Cdata ? CdataSection(content) : EscapeText(content, flags)) +
                  u"</" + std::u16string(name) + u">";
        // Example: name "id" with value "7" gives "<id>7</id>", a start tag of 2 + 2 = 4 units, an
        // end tag of 2 + 3 = 5 and a length of 10.
        element.startTagLength = name.size() + 2;
        element.endTagLength = name.size() + 3;
    } else {
        // Without value the whole markup is the start tag and there is no end tag: "<id>", "<id
        // />" or "<id/>".
        markup += startTagOnly ? u">" : flags & SpaceBeforeSlash ? u" />" : u"/>";
        element.startTagLength = markup.size();
        element.startTagOnly = startTagOnly;
    }
    element.length = markup.size();

    std::size_t offset = 0;
    std::size_t removed = 0;
    std::u16string inserted;
    ElementRecord& up = m_records[parent];
    if (parent != kNone && up.endTagLength == 0) {
        // A parent without end tag is closed around its first child: "<p/>" loses its slash,
        // an open "<p>" keeps its ">" as the end of the new end tag.
        const std::u16string parentName = ElementName(parent);
        // Example, parent "<p/>" at s with start tag length 4: offset s + 2 is its '/', which is
        // removed, and the inserted ">", CR LF, "<x/>", CR LF, "</p" meet the old '>' to give
        // "<p>" and "</p>" around x, which starts at s + 5. An open "<p>" takes the same insertion
        // before its '>' with nothing removed.
        offset = up.start + up.startTagLength - 1;
        if (!up.startTagOnly) {
            --offset;
            removed = 1;
            --up.startTagLength;
        }
        up.endTagLength = parentName.size() + 3;
        up.startTagOnly = false;
        inserted = u">" + std::u16string(lineBreak);
        element.start = offset + inserted.size();
        inserted += markup + std::u16string(lineBreak) + u"</" + parentName;
    } else {
        // The removed children stay in m_records but are unlinked, and the new element becomes the
        // parent's only child.
        if (flags & ReplaceContent) {
            offset = parent == kNone ? 0 : up.start + up.startTagLength;
            // At the document level the whole text goes, otherwise everything between the parent's
            // two tags.
            removed =
                parent == kNone ? m_text.size() : up.length - up.startTagLength - up.endTagLength;
            up.firstChild = kNone;
            reference = kNone;
        } else {
            offset = InsertionOffset(parent, reference, before);
            if (!lineBreak.empty()) {
                // Example: appending after "<a/>" followed by CR LF and "<b/>" moves the offset
                // past the CR LF to b's '<', so the new markup and its own CR LF sit between them
                // and each element keeps its line.
                offset = SkipWhitespaceBeforeTag(offset);
            }
        }
        // A parent with both tags and nothing between, such as "<p></p>", first gets a line break
        // so the child starts on its own line; content that ReplaceContent removes counts as gone.
        const bool emptyContent =
            parent != kNone && up.length - removed == up.startTagLength + up.endTagLength;
        if (emptyContent) {
            inserted = lineBreak;
        }
        element.start = offset + inserted.size();
        inserted += markup + std::u16string(lineBreak);
    }

    // The text changes first; the records then follow through Link and the shift.
    m_text.replace(offset, removed, inserted);
    const std::size_t index = m_records.size();
    m_records.push_back(element);
    Link(index, reference, before);
    // delta is negative when ReplaceContent removed more than was inserted.
    ShiftAfterInsertion(index, static_cast<std::ptrdiff_t>(inserted.size()) -
                                   static_cast<std::ptrdiff_t>(removed));
    // AsChild keeps the current element and makes the new one its child position; otherwise the
    // new element is current and has no child position yet.
    if (asChild) {
        m_child = index;
    } else {
        m_current = index;
        m_child = kNone;
    }
    return true;
}

bool CXmlDoc::EnterElement()
{
    if (m_current == kNone) {
        return false;
    }
    // The child position, possibly none, becomes current, so the next plain append inside goes
    // after it or at the end of the content.
    m_parent = m_current;
    m_current = m_child;
    m_child = kNone;
    return true;
}

bool CXmlDoc::LeaveElement()
{
    if (m_parent == kNone) {
        return false;
    }
    // The element left becomes the child position again, so AsChild appends continue after it.
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_records[m_parent].parent;
    return true;
}

bool CXmlDoc::SaveToFile(const std::filesystem::path& path)
{
    // O_NOFOLLOW refuses a symbolic link as the last path component; the 0600 mode applies only
    // when the file is created, while an existing file keeps its mode and is truncated.
    platform::UniqueFd file(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!file.isValid()) {
        m_result = ErrorMessage(errno);
        return false;
    }
    bool written = true;
    std::size_t byteCount = 0;
    // An empty text leaves an empty file.
    if (!m_text.empty()) {
        const auto bytes = quistor::Utf16ToUtf8(m_text);
        if (bytes) {
            written = WriteAll(file.get(), *bytes);
            byteCount = bytes->size();
        } else {
            written = false;
            // A text that does not convert, as with an unpaired surrogate given to SetText, is
            // reported with EILSEQ's message.
            errno = EILSEQ;
        }
    }
    // errno is saved before close can change it, so a write error is the one reported.
    int error = errno;
    // A failed close counts only when everything before it succeeded.
    if (!file.close() && written) {
        written = false;
        error = errno;
    }
    // On success the result counts UTF-16 units and bytes: "<é/>" gives "4 wide chars to 5 bytes",
    // as é takes two bytes in UTF-8.
    m_result = written ? Widen(std::to_string(m_text.size()) + " wide chars to " +
                               std::to_string(byteCount) + " bytes")
                       : ErrorMessage(error);
    return written;
}

std::u16string CXmlDoc::ElementName(std::size_t index) const
{
    // The name is read from the text after the '<', up to a space, '/' or '>'.
    const std::size_t nameStart = m_records[index].start + 1;
    std::size_t nameEnd = nameStart;
    while (nameEnd < m_text.size() && !IsXmlSpace(m_text[nameEnd]) && m_text[nameEnd] != u'/' &&
           m_text[nameEnd] != u'>') {
        ++nameEnd;
    }
    return m_text.substr(nameStart, nameEnd - nameStart);
}

std::size_t CXmlDoc::InsertionOffset(std::size_t parent, std::size_t reference, bool before) const
{
    // After a reference element its whole length is skipped; before it the offset is its '<'.
    if (reference != kNone) {
        const ElementRecord& at = m_records[reference];
        return before ? at.start : at.start + at.length;
    }
    // At the document level: the start or the end of the text.
    if (parent == kNone) {
        return before ? 0 : m_text.size();
    }
    const ElementRecord& up = m_records[parent];
    // Inside a parent: just after its start tag or just before its end tag; AppendElement comes
    // here only for a parent with an end tag.
    return before ? up.start + up.startTagLength : up.start + up.length - up.endTagLength;
}

// Keeps the line break written after the previous element in front of the new one.
std::size_t CXmlDoc::SkipWhitespaceBeforeTag(std::size_t offset) const
{
    std::size_t end = offset;
    while (end < m_text.size() && IsXmlSpace(m_text[end])) {
        ++end;
    }
    // Whitespace is skipped only when a tag or the end of the text follows; before character data
    // the offset stays, leaving that whitespace with the text after it.
    return end == m_text.size() || m_text[end] == u'<' ? end : offset;
}

void CXmlDoc::Link(std::size_t index, std::size_t reference, bool before)
{
    // Children form a list whose next ends at kNone and whose first child's previous points at the
    // last, so appending needs no walk; reference must be a child of the same parent.
    ElementRecord& up = m_records[m_records[index].parent];
    if (reference == kNone) {
        // A sole child is its own previous.
        if (up.firstChild == kNone) {
            up.firstChild = index;
            m_records[index].previous = index;
            return;
        }
        // Without reference, before means at the front and after means after the last child.
        reference = before ? up.firstChild : m_records[up.firstChild].previous;
    }
    ElementRecord& added = m_records[index];
    ElementRecord& at = m_records[reference];
    if (before) {
        added.next = reference;
        added.previous = at.previous;
        // Inserting before the first child makes the new record first, and it inherits the
        // last-child link through at.previous.
        if (up.firstChild == reference) {
            up.firstChild = index;
        } else {
            m_records[at.previous].next = index;
        }
        at.previous = index;
    } else {
        added.previous = reference;
        added.next = at.next;
        if (at.next != kNone) {
            m_records[at.next].previous = index;
        } else {
            // A new last child is recorded in the first child's previous.
            m_records[up.firstChild].previous = index;
        }
        at.next = index;
    }
}

// Elements after the insertion point move; every enclosing element grows.
void CXmlDoc::ShiftAfterInsertion(std::size_t index, std::ptrdiff_t delta)
{
    // Example: inserting 6 units after a in "<r><a/><b><c/></b></r>" starts b and its child c 6
    // later and grows r by 6; at the document level there is no length to grow.
    std::vector<std::size_t> pending;
    // At each level up, the following siblings and, through pending, all their descendants move;
    // the ancestors themselves start before the insertion and keep their start.
    for (std::size_t at = index; at != kNone; at = m_records[at].parent) {
        for (std::size_t sibling = m_records[at].next; sibling != kNone;
             sibling = m_records[sibling].next) {
            pending.push_back(sibling);
        }
        while (!pending.empty()) {
            ElementRecord& moved = m_records[pending.back()];
            pending.pop_back();
            moved.start = Moved(moved.start, delta);
            for (std::size_t child = moved.firstChild; child != kNone;
                 child = m_records[child].next) {
                pending.push_back(child);
            }
        }
        const std::size_t parent = m_records[at].parent;
        if (parent != kNone) {
            m_records[parent].length = Moved(m_records[parent].length, delta);
        }
    }
}
