/*
 * Specifies CXmlDoc, which builds XML element by element around a current position, escapes or
 * replaces what a value cannot hold, and saves the text as UTF-8. AppendElement adds after the
 * current element, or by flag in front of it, inside it or in place of the earlier children;
 * EnterElement moves the position to the current element's children and LeaveElement back to its
 * parent, so the order of these calls decides the nesting. Elements normally end in CRLF. SetText
 * parses an existing text into the same structure, and both parsing and SaveToFile report through
 * GetResult.
 */
#include "XmlDoc.h"

#include "LegacyWalletWriter.h"
#include "TextConversion.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

using quistor::testing::TemporaryFolder;

class CXmlDocTest : public testing::Test
{
protected:
    // The document as saved: UTF-8 bytes.
    std::string Saved(CXmlDoc& doc)
    {
        // Every call saves over the same file, so each result replaces the previous one.
        const auto file = m_folder.Path() / "doc.xml";
        EXPECT_TRUE(doc.SaveToFile(file));
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    TemporaryFolder m_folder;
};

TEST_F(CXmlDocTest, EmptyDocumentSavesAnEmptyFile)
{
    CXmlDoc doc;
    // GetResult holds the last status; before any save or parse it reports an empty document.
    EXPECT_EQ(doc.GetResult(), u"Empty document");
    EXPECT_EQ(Saved(doc), "");
    // The save report counts UTF-16 code units in and bytes out.
    EXPECT_EQ(doc.GetResult(), u"0 wide chars to 0 bytes");
}

TEST_F(CXmlDocTest, SingleElementWithoutValueIsOneTag)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"vkdata"));
    // An element with no value and no children is written as one self-closing tag.
    EXPECT_EQ(Saved(doc), "<vkdata/>\r\n");
}

TEST_F(CXmlDocTest, ChildOpensItsParentOnItsOwnLines)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"a"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"b", u"x"));
    // Once an element gets a child, its single tag becomes a start tag and an end tag, each on its
    // own line.
    EXPECT_EQ(Saved(doc), "<a>\r\n<b>x</b>\r\n</a>\r\n");
}

TEST_F(CXmlDocTest, AppendsAfterTheLastChildAndAfterLeaving)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"root"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"first", u"1"));
    ASSERT_TRUE(doc.AppendElement(u"group"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"inner"));
    // Leaving makes "group" current again, so "last" follows it inside "root".
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AppendElement(u"last", u"2"));
    // This second leave makes "root" current at the top level, so "second-root" becomes a sibling
    // of the root.
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AppendElement(u"second-root"));
    EXPECT_EQ(Saved(doc), "<root>\r\n<first>1</first>\r\n<group>\r\n<inner/>\r\n</group>\r\n"
                          "<last>2</last>\r\n</root>\r\n<second-root/>\r\n");
}

TEST_F(CXmlDocTest, AppendsAfterTheCurrentElementWhenReenteringAParent)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"p"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"a"));
    ASSERT_TRUE(doc.AppendElement(u"c"));
    ASSERT_TRUE(doc.LeaveElement());
    // Re-entering resumes at the last child position rather than at the front, so "d" follows "c".
    ASSERT_TRUE(doc.EnterElement()); // the child position is "c" again
    ASSERT_TRUE(doc.AppendElement(u"d"));
    EXPECT_EQ(Saved(doc), "<p>\r\n<a/>\r\n<c/>\r\n<d/>\r\n</p>\r\n");
}

TEST_F(CXmlDocTest, EnterAndLeaveNeedAnElement)
{
    CXmlDoc doc;
    // With nothing appended there is nothing to enter; at the top level there is no parent to
    // leave to; an entered element without children cannot be entered further.
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_FALSE(doc.LeaveElement());
    ASSERT_TRUE(doc.AppendElement(u"a"));
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_TRUE(doc.LeaveElement());
}

// One row of the parameterized value test: name labels the case, flags are CXmlDoc flags, and
// saved is the expected UTF-8 file.
struct ValueCase
{
    const char* name;
    std::u16string value;
    unsigned flags;
    std::string saved;
};

// Lets gtest name a failing case instead of dumping its fields.
void PrintTo(const ValueCase& value, std::ostream* out)
{
    *out << value.name;
}

class CXmlDocValue : public CXmlDocTest, public testing::WithParamInterface<ValueCase>
{
};

TEST_P(CXmlDocValue, IsWrittenAsGiven)
{
    const ValueCase& value = GetParam();
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"v", value.value, value.flags));
    EXPECT_EQ(Saved(doc), value.saved);
}

// By default <, > and & are escaped and quotes are not; KeepReferences keeps only well-formed
// entity or character references and escapes any other &; Cdata splits "]]>" across two sections;
// control characters other than tab, CR and LF, the noncharacters U+FFFE and U+FFFF, and unpaired
// surrogates each become U+FFFD (EF BF BD in UTF-8), even inside CDATA, while 0x7F stays.
INSTANTIATE_TEST_SUITE_P(
    Values, CXmlDocValue,
    testing::Values(
        ValueCase{"Markup", u"a<b & c>d", 0, "<v>a&lt;b &amp; c&gt;d</v>\r\n"},
        ValueCase{"QuotesStay", u"it's \"x\"", 0, "<v>it's \"x\"</v>\r\n"},
        ValueCase{"QuotesEscaped", u"it's \"x\"", CXmlDoc::EscapeQuotes,
                  "<v>it&apos;s &quot;x&quot;</v>\r\n"},
        ValueCase{"EmptyValueIsSingleTag", u"", 0, "<v/>\r\n"},
        ValueCase{"SpaceBeforeSlash", u"", CXmlDoc::SpaceBeforeSlash, "<v />\r\n"},
        ValueCase{"BeyondAscii", u"Caf\u00E9 \u20AC \U0001F600", 0,
                  "<v>Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</v>\r\n"},
        ValueCase{"LineBreaksStay", u"one\r\ntwo\tthree", 0, "<v>one\r\ntwo\tthree</v>\r\n"},
        ValueCase{"ReferencesEscapedByDefault", u"&amp;", 0, "<v>&amp;amp;</v>\r\n"},
        ValueCase{"ReferencesKept", u"&amp; &#38; &_x.y-1:z; &\u00E9; & &; &1; &a b; &a",
                  CXmlDoc::KeepReferences,
                  "<v>&amp; &#38; &_x.y-1:z; &\xC3\xA9; &amp; &amp;; &amp;1; &amp;a b; "
                  "&amp;a</v>\r\n"},
        ValueCase{"Cdata", u"a]]>b<c", CXmlDoc::Cdata,
                  "<v><![CDATA[a]]]]><![CDATA[>b<c]]></v>\r\n"},
        ValueCase{"NoLineBreak", u"x", CXmlDoc::NoLineBreak, "<v>x</v>"},
        ValueCase{"StartTagOnly", u"", CXmlDoc::StartTagOnly, "<v>\r\n"},
        // XML 1.0 cannot hold these at all.
        ValueCase{"ControlCharacters",
                  u"a\x01"
                  u"b\x1F"
                  u"c\x7F",
                  0,
                  "<v>a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"
                  "c\x7F</v>\r\n"},
        ValueCase{"NonCharacters", u"\xFFFE\xFFFF\xFFFD", 0,
                  "<v>\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</v>\r\n"},
        ValueCase{"UnpairedSurrogates", u"\xD800x\xDC00\xDE00\xD83D", 0,
                  "<v>\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</v>\r\n"},
        ValueCase{"ReplacedInCdataToo", u"\x01", CXmlDoc::Cdata,
                  "<v><![CDATA[\xEF\xBF\xBD]]></v>\r\n"}),
    [](const testing::TestParamInfo<ValueCase>& test) { return test.param.name; });

TEST_F(CXmlDocTest, StartTagOnlyRefusesAValue)
{
    CXmlDoc doc;
    // A start tag alone cannot carry a value, so the call fails and the document stays empty.
    EXPECT_FALSE(doc.AppendElement(u"v", u"x", CXmlDoc::StartTagOnly));
    EXPECT_EQ(Saved(doc), "");
}

TEST_F(CXmlDocTest, OpenStartTagIsClosedByItsFirstChild)
{
    CXmlDoc doc;
    // The element is written as a bare start tag; entering it and adding children gives it an end
    // tag after them.
    ASSERT_TRUE(doc.AppendElement(u"list", u"", CXmlDoc::StartTagOnly));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"item", u"1"));
    ASSERT_TRUE(doc.AppendElement(u"item", u"2"));
    EXPECT_EQ(Saved(doc), "<list>\r\n<item>1</item>\r\n<item>2</item>\r\n</list>\r\n");
}

TEST_F(CXmlDocTest, SingleTagWithSpaceIsOpenedByItsFirstChild)
{
    CXmlDoc doc;
    // The single tag's space stays in the start tag, "<p >", once children open it.
    ASSERT_TRUE(doc.AppendElement(u"p", u"", CXmlDoc::SpaceBeforeSlash));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"c"));
    ASSERT_TRUE(doc.AppendElement(u"d"));
    EXPECT_EQ(Saved(doc), "<p >\r\n<c/>\r\n<d/>\r\n</p>\r\n");
}

TEST_F(CXmlDocTest, NoLineBreakAlsoInsideTheParentItOpens)
{
    CXmlDoc doc;
    // NoLineBreak on the parent drops the CRLF after both its start and end tags; "q" without the
    // flag gets its own.
    ASSERT_TRUE(doc.AppendElement(u"p", u"", CXmlDoc::NoLineBreak));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"c", u"1", CXmlDoc::NoLineBreak));
    ASSERT_TRUE(doc.AppendElement(u"d", u"2", CXmlDoc::NoLineBreak));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AppendElement(u"q"));
    EXPECT_EQ(Saved(doc), "<p><c>1</c><d>2</d></p><q/>\r\n");
}

TEST_F(CXmlDocTest, InsertBeforeGoesInFrontOfTheCurrentElement)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"p"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"b"));
    // The inserted element goes in front of "b" and becomes current, so "c" lands after "a" and
    // before "b".
    ASSERT_TRUE(doc.AppendElement(u"a", u"", CXmlDoc::InsertBefore));
    ASSERT_TRUE(doc.AppendElement(u"c")); // after the current "a"
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.LeaveElement());
    // After leaving, "p" is current at the top level, so "top" is placed in front of it.
    ASSERT_TRUE(doc.AppendElement(u"top", u"", CXmlDoc::InsertBefore));
    EXPECT_EQ(Saved(doc), "<top/>\r\n<p>\r\n<a/>\r\n<c/>\r\n<b/>\r\n</p>\r\n");
}

TEST_F(CXmlDocTest, AsChildAddsInsideTheCurrentElementAndKeepsIt)
{
    CXmlDoc doc;
    // AsChild needs a current element; it adds at the end of that element's children without
    // moving the position.
    EXPECT_FALSE(doc.AppendElement(u"x", u"", CXmlDoc::AsChild));
    ASSERT_TRUE(doc.AppendElement(u"p"));
    ASSERT_TRUE(doc.AppendElement(u"c1", u"", CXmlDoc::AsChild));
    ASSERT_TRUE(doc.AppendElement(u"c2", u"", CXmlDoc::AsChild));
    ASSERT_TRUE(doc.AppendElement(u"q")); // a sibling of the still current "p"
    EXPECT_EQ(Saved(doc), "<p>\r\n<c1/>\r\n<c2/>\r\n</p>\r\n<q/>\r\n");
}

TEST_F(CXmlDocTest, ReplaceContentDropsThePreviousChildren)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"p"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"old1", u"x"));
    ASSERT_TRUE(doc.AppendElement(u"old2"));
    // Every child already added to "p" is removed, and "new" becomes the current element.
    ASSERT_TRUE(doc.AppendElement(u"new", u"y", CXmlDoc::ReplaceContent));
    ASSERT_TRUE(doc.AppendElement(u"after"));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AppendElement(u"sibling"));
    EXPECT_EQ(Saved(doc), "<p>\r\n<new>y</new>\r\n<after/>\r\n</p>\r\n<sibling/>\r\n");
}

TEST_F(CXmlDocTest, SavedFileIsOwnerOnlyAndReportsItsSize)
{
    CXmlDoc doc;
    // "<v>é</v>" plus CRLF is 3 + 1 + 4 + 2 = 10 UTF-16 units, and é takes 2 bytes in UTF-8,
    // giving 11; the file is created with mode 0600.
    ASSERT_TRUE(doc.AppendElement(u"v", u"\u00E9"));
    const auto file = m_folder.Path() / "new.xml";
    ASSERT_TRUE(doc.SaveToFile(file));
    EXPECT_EQ(doc.GetResult(), u"10 wide chars to 11 bytes");
    struct stat status = {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CXmlDocTest, SaveReportsTheSystemErrorWhenTheFileCannotBeCreated)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.AppendElement(u"v"));
    EXPECT_FALSE(doc.SaveToFile(m_folder.Path() / "missing" / "doc.xml"));
    // The result holds the system's message for a missing directory.
    EXPECT_EQ(doc.GetResult(), u"No such file or directory");
}

TEST_F(CXmlDocTest, SaveRefusesNamesThatAreNotText)
{
    CXmlDoc doc;
    // A lone high surrogate in a name is accepted when appended, but converting it to UTF-8 at
    // save time fails.
    ASSERT_TRUE(doc.AppendElement(u"v\xD800"));
    EXPECT_FALSE(doc.SaveToFile(m_folder.Path() / "doc.xml"));
}

// What the parser reports for a text: the first fault it met, or nothing for one well-formed
// root element.
struct ParseCase
{
    const char16_t* text;
    const char16_t* result;
};

TEST(CXmlDocParse, ReportsTheFirstFaultOfAText)
{
    // Offsets count UTF-16 units up to the tag's "<", so "<b>" in "<a><b>" is at 3; tag names
    // match with regard to case. The well-formed case covers a declaration, a doctype with an
    // internal subset, a comment, both quote styles, spaces around =, CDATA, a space before the
    // slash and names outside ASCII.
    const ParseCase cases[] = {
        {u"", u"Empty document"},
        {u"<a/>", u""},
        {u"<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY>]>\r\n<!-- note -->\r\n"
         u"<r a='1' b = \"2\"><x>t &amp; u</x><![CDATA[<]]><y /><\u00e9l\u00e9ment/></r>\r\n",
         u""},
        {u" \r\n<!-- only -->", u"No root element"},
        {u"<a/><b/>", u"Root element has sibling"},
        {u"<a><b></a>", u"Element 'b' at offset 3 not ended"},
        {u"<a><b>", u"Element 'b' at offset 3 not ended"},
        {u"<a></b>", u"End tag 'b' at offset 3 does not match start tag 'a' at offset 0"},
        {u"<a></A>", u"End tag 'A' at offset 3 does not match start tag 'a' at offset 0"},
        {u"</b>", u"No start tag for end tag 'b' at offset 0"},
        {u"<a><1/></a>", u"Incorrect tag name character at offset 4"},
        {u"<a><!x></a>", u"Incorrect ! tag at offset 3"},
        {u"<a x=1/>", u"Incorrect tag at offset 0"},
        {u"<a><![CDATA[x</a>", u"CDATA Section at offset 3 unterminated"},
        {u"<a><?pi", u"Processing instruction at offset 3 unterminated"},
        {u"<a><!-- c", u"Comment at offset 3 unterminated"},
        {u"<!DOCTYPE a [<!ENTITY x 'y'>", u"Doctype at offset 0 unterminated"},
        {u"<a", u"Element tag at offset 0 unterminated"},
        {u"<a></a", u"Element end tag at offset 3 unterminated"},
        {u"<a/><", u"tag at offset 4 unterminated"},
    };
    for (const ParseCase& c : cases) {
        // The trace shows the text in UTF-8, or "?" if it cannot be converted.
        SCOPED_TRACE(quistor::Utf16ToUtf8(c.text).value_or("?"));
        CXmlDoc doc;
        // SetText returns true exactly when the result it leaves is empty.
        EXPECT_EQ(doc.SetText(c.text), std::u16string_view(c.result).empty());
        EXPECT_EQ(doc.GetResult(), c.result);
    }
}

// A parsed text is a document like any other: new elements go after the parsed root and into
// the places its records give.
TEST_F(CXmlDocTest, AppendsToAParsedDocument)
{
    CXmlDoc doc;
    // The parsed text keeps its own line breaks, and the parsed root is current afterwards, so "s"
    // is appended after it.
    ASSERT_TRUE(doc.SetText(u"<r>\r\n<a>x</a>\r\n<b/>\r\n</r>\r\n"));
    ASSERT_TRUE(doc.AppendElement(u"s"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(u"t", u"1 < 2"));
    EXPECT_EQ(Saved(doc), "<r>\r\n<a>x</a>\r\n<b/>\r\n</r>\r\n<s>\r\n<t>1 &lt; 2</t>\r\n</s>\r\n");

    // Emptied again: no root element, so not well-formed, but a document to write into.
    EXPECT_FALSE(doc.SetText({}));
    EXPECT_EQ(doc.GetResult(), u"Empty document");
    ASSERT_TRUE(doc.AppendElement(u"fresh"));
    EXPECT_EQ(Saved(doc), "<fresh/>\r\n");
}

// An element left open keeps its start tag; what followed it becomes its sibling, and the
// writer closes it around a new child.
TEST_F(CXmlDocTest, AnElementLeftOpenKeepsItsStartTagAndItsContentFollowsIt)
{
    CXmlDoc doc;
    EXPECT_FALSE(doc.SetText(u"<open><in/>"));
    EXPECT_EQ(doc.GetResult(), u"Element 'open' at offset 0 not ended");
    EXPECT_TRUE(doc.AppendElement(u"last"));
    // The parsed text had no line breaks, so only the appended element ends in CRLF.
    EXPECT_EQ(Saved(doc), "<open><in/><last/>\r\n");
}

} // namespace
