/*
 * Unit tests for an object model of cards, categories, templates and fields, and for its
 * UTF-8/UTF-16 and case-folding helpers. They check that text setters keep their own copies and
 * mark an object dirty only on a real change, and that bookkeeping setters and identifier
 * generation leave the dirty flag alone. They also cover how the "(NULL)" marker reads back, what
 * CleanUp releases and keeps, and which texts Search looks in. The binary replaces the nothrow
 * forms of operator new, and g_allocationsBeforeFailure is the state they share with
 * OutOfMemoryTest, which arms it per test and disarms it in TearDown.
 */
#include "Utf.h"
#include "brennic/Objects.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <regex>
#include <string>

// Out-of-memory simulation: the library allocates texts, objects and list arrays with
// the nothrow forms of new, which this binary replaces so a test can make one of them fail.
namespace {

// Nothrow allocations to let through before one fails; negative: none fails.
int g_allocationsBeforeFailure = -1;

// Each call counts the counter down, and the call that finds it at zero returns null and disarms
// it to -1, so exactly one allocation fails. Example: armed with 1, the first call drops it to 0
// and allocates, the second returns null, and the third allocates normally.
void* AllocateOrFail(std::size_t size, void* (*allocate)(std::size_t)) noexcept
{
    if (g_allocationsBeforeFailure == 0) {
        g_allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (g_allocationsBeforeFailure > 0) {
        --g_allocationsBeforeFailure;
    }
    // The throwing form does the real allocation; its bad_alloc is turned into null so the nothrow
    // contract still holds when memory truly runs out.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The captureless lambda converts to the function pointer AllocateOrFail takes; it calls the
    // throwing form, which this binary does not replace, so there is no recursion.
    return AllocateOrFail(size, [](std::size_t n) { return ::operator new(n); });
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // The array form shares the same counter, so scalar and array allocations are counted alike in
    // the order they happen.
    return AllocateOrFail(size, [](std::size_t n) { return ::operator new[](n); });
}

namespace {

using brennic::detail::FoldCaseInPlace;
using brennic::detail::TextSearch;
using brennic::detail::Utf16ToUtf8;
using brennic::detail::Utf8ToUtf16;

// Turns a getter's possibly null pointer into an optional copy, so null compares unequal to every
// text, the empty one included, and gtest prints the content instead of an address.
std::optional<std::u16string> Held(const char16_t* text)
{
    return text ? std::optional<std::u16string>(text) : std::nullopt;
}

// --- Owned-text setter ---------------------------------------------------------------

struct SetterCase
{
    const char* description;
    // Text set before the step under test; null means nothing is set.
    const char16_t* held;
    // Text passed to the setter under test.
    const char16_t* given;
    // Expected getter result afterwards; nullopt means the getter returns null.
    std::optional<std::u16string> stored;
    // Expected dirty flag for a card, and expected SetValue result for a field.
    int changed;
};

// gtest finds this through argument-dependent lookup; printing only the description keeps failure
// messages free of raw pointers.
void PrintTo(const SetterCase& c, std::ostream* out)
{
    *out << c.description;
}

class OwnedTextSetterTest : public testing::TestWithParam<SetterCase>
{
};

TEST_P(OwnedTextSetterTest, NameMarksDirtyOnlyOnRealChange)
{
    const SetterCase& c = GetParam();
    CCard card;
    card.SetName(c.held);
    // Clearing the flag after the first SetName means only the second call is measured.
    card.SetDirty(0);

    card.SetName(c.given);

    EXPECT_EQ(Held(card.GetName()), c.stored);
    EXPECT_EQ(card.IsDirty(), c.changed);
}

TEST_P(OwnedTextSetterTest, FieldValueReportsTheChange)
{
    const SetterCase& c = GetParam();
    CField field(1, 1, nullptr, CField::FieldTypeDefault);
    field.SetValue(c.held);

    // A field reports a change through SetValue's return value, so the same table checks both
    // kinds of object.
    EXPECT_EQ(field.SetValue(c.given), c.changed);
    EXPECT_EQ(Held(field.GetValue()), c.stored);
}

// EmptyOntoNothing shows null and empty count as equal for change detection even though the empty
// text is then stored, while NullClearsText counts as a change; OtherLetterCase shows the
// comparison is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Texts, OwnedTextSetterTest,
    testing::Values(SetterCase{"NullOntoNothing", nullptr, nullptr, std::nullopt, 0},
                    SetterCase{"TextOntoNothing", nullptr, u"Bank", u"Bank", 1},
                    SetterCase{"SameText", u"Bank", u"Bank", u"Bank", 0},
                    SetterCase{"OtherText", u"Bank", u"Shop", u"Shop", 1},
                    SetterCase{"OtherLetterCase", u"Bank", u"bank", u"bank", 1},
                    SetterCase{"EmptyOntoNothing", nullptr, u"", u"", 0},
                    SetterCase{"EmptyOntoEmpty", u"", u"", u"", 0},
                    SetterCase{"EmptyReplacesText", u"Bank", u"", u"", 1},
                    SetterCase{"TextReplacesEmpty", u"", u"Bank", u"Bank", 1},
                    SetterCase{"NullClearsText", u"Bank", nullptr, std::nullopt, 1}),
    [](const testing::TestParamInfo<SetterCase>& test) { return test.param.description; });

TEST(OwnedTextTest, SetterKeepsItsOwnCopy)
{
    char16_t buffer[] = u"Visa";
    CCard card;
    card.SetNotes(buffer);
    // Changing the caller's buffer after the call must not reach the card, and the next check
    // shows the card holds a different pointer.
    buffer[0] = u'X';

    EXPECT_EQ(Held(card.GetNotes()), u"Visa");
    EXPECT_NE(card.GetNotes(), buffer);
}

TEST(OwnedTextTest, EveryTextSetterOfACardMarksItDirty)
{
    using Setter = void (CCard::*)(const char16_t*);
    const Setter setters[] = {&CCard::SetName,  &CCard::SetTemplateId, &CCard::SetIconPath,
                              &CCard::SetNotes, &CCard::SetTextColor,  &CCard::SetBackColor};
    for (Setter setter : setters) {
        // A fresh card for each setter keeps one setter's dirty flag from carrying over to the
        // next; the same text is used for all six.
        CCard card;
        (card.*setter)(u"#FF0000");
        EXPECT_EQ(card.IsDirty(), 1);
        card.SetDirty(0);
        (card.*setter)(u"#FF0000");
        EXPECT_EQ(card.IsDirty(), 0);
    }
}

// --- Numbers, flags and defaults -----------------------------------------------------

TEST(ObjectNumbersTest, NumberSettersMarkDirtyOnlyWhenTheValueDiffers)
{
    CCard card;
    // These values equal the defaults (category 0, icon 2, not favourite), so a new card stays
    // clean.
    card.SetCategoryId(0);
    card.SetIconId(2);
    card.SetFavorite(0);
    EXPECT_EQ(card.IsDirty(), 0);

    card.SetCategoryId(4);
    EXPECT_EQ(card.IsDirty(), 1);
    card.SetDirty(0);
    card.SetIconId(120);
    EXPECT_EQ(card.IsDirty(), 1);
    card.SetDirty(0);
    card.SetFavorite(1);
    EXPECT_EQ(card.IsDirty(), 1);
    EXPECT_EQ(card.GetCategoryId(), 4);
    EXPECT_EQ(card.GetIconId(), 120);
    EXPECT_EQ(card.IsFavorite(), 1);
}

TEST(ObjectNumbersTest, BookkeepingSettersNeverMarkDirty)
{
    CCard card;
    // Id, displayed flag, order and field type are bookkeeping: setting them must never mark the
    // object dirty.
    card.SetId(17);
    CCategory category;
    category.SetDisplayed(1);
    CField field(1, 1, u"PIN", CField::FieldTypeDefault);
    field.SetOrder(5);
    field.SetFieldType(CField::FieldTypePassword);

    EXPECT_EQ(card.IsDirty(), 0);
    EXPECT_EQ(card.GetId(), 17);
    EXPECT_EQ(category.IsDirty(), 0);
    EXPECT_EQ(category.IsDisplayed(), 1);
    EXPECT_EQ(field.GetOrder(), 5);
    EXPECT_EQ(field.GetFieldType(), CField::FieldTypePassword);
}

TEST(ObjectNumbersTest, SetDirtyStoresTheGivenValue)
{
    CCategory category;
    category.SetDirty(1);
    EXPECT_EQ(category.IsDirty(), 1);
    category.SetDirty(0);
    EXPECT_EQ(category.IsDirty(), 0);
}

// Checks the defaults shared by cards, categories and templates; only the icon id differs, 2 for
// cards and templates and 3 for categories.
template <typename Object>
void ExpectCleanDefaults(const Object& object, int iconId)
{
    EXPECT_EQ(object.GetId(), 0);
    EXPECT_EQ(object.GetCategoryId(), 0);
    EXPECT_EQ(object.GetTemplateId(), nullptr);
    EXPECT_EQ(object.GetName(), nullptr);
    EXPECT_EQ(object.GetIconPath(), nullptr);
    EXPECT_EQ(object.GetIconId(), iconId);
    EXPECT_EQ(object.IsDirty(), 0);
}

TEST(ObjectDefaultsTest, ConstructorsGiveEachKindItsDefaults)
{
    CCard card;
    ExpectCleanDefaults(card, 2);
    EXPECT_EQ(card.GetNotes(), nullptr);
    EXPECT_EQ(card.GetTextColor(), nullptr);
    EXPECT_EQ(card.GetBackColor(), nullptr);
    EXPECT_EQ(card.IsFavorite(), 0);
    EXPECT_EQ(card.GetFields()->GetCount(), 0);

    CCategory category;
    ExpectCleanDefaults(category, 3);
    EXPECT_EQ(category.IsDisplayed(), 0);

    CTemplate templ;
    ExpectCleanDefaults(templ, 2);
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);
}

TEST(ObjectDefaultsTest, FieldCopiesItsNameAndStartsWithoutValue)
{
    char16_t name[] = u"Account";
    CField field(3, 2, name, CField::FieldTypeCurrency);
    name[0] = u'X';

    EXPECT_EQ(field.GetId(), 3);
    EXPECT_EQ(field.GetOrder(), 2);
    EXPECT_EQ(Held(field.GetName()), u"Account");
    EXPECT_EQ(field.GetValue(), nullptr);
    EXPECT_EQ(field.GetFieldType(), CField::FieldTypeCurrency);

    CField unnamed(4, 0, nullptr, CField::FieldTypeDefault);
    EXPECT_EQ(unnamed.GetName(), nullptr);
}

// --- Absent-text marker --------------------------------------------------------------

TEST(AbsentTextMarkerTest, TemplateIdMarkerReadsAsNull)
{
    CCard card;
    // Only the upper-case marker reads back as null; the lower-case spelling is kept as ordinary
    // text.
    card.SetTemplateId(u"(NULL)");
    EXPECT_EQ(card.GetTemplateId(), nullptr);

    card.SetTemplateId(u"(null)");
    EXPECT_EQ(Held(card.GetTemplateId()), u"(null)");
}

TEST(AbsentTextMarkerTest, IconPathMarkerReadsAsEmptyText)
{
    CCategory category;
    // On the icon path the same marker reads back as empty text rather than null.
    category.SetIconPath(u"(NULL)");
    EXPECT_EQ(Held(category.GetIconPath()), u"");

    category.SetIconPath(u"custom.ico");
    EXPECT_EQ(Held(category.GetIconPath()), u"custom.ico");
}

TEST(AbsentTextMarkerTest, GettersDoNotChangeTheHeldMarker)
{
    CCard card;
    card.SetTemplateId(u"(NULL)");
    card.SetIconPath(u"(NULL)");
    card.GetTemplateId();
    card.GetIconPath();
    card.SetDirty(0);

    // Setting the same marker again is no change, so the marker is still held.
    card.SetTemplateId(u"(NULL)");
    card.SetIconPath(u"(NULL)");
    EXPECT_EQ(card.IsDirty(), 0);
}

// --- Clean-up ------------------------------------------------------------------------

TEST(CleanUpTest, CardReleasesEveryTextAndKeepsNumbersAndValues)
{
    CCard card;
    card.SetId(9);
    card.SetCategoryId(2);
    card.SetIconId(150);
    card.SetFavorite(1);
    card.SetName(u"Bank");
    card.SetTemplateId(u"{00000000-0000-0000-0000-000000000001}");
    card.SetIconPath(u"bank.ico");
    card.SetNotes(u"notes");
    card.SetTextColor(u"#000000");
    card.SetBackColor(u"#FFFFFF");
    // With a second argument of 1 the lookup creates field 1, so the card has one field for
    // CleanUp to keep.
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"1234");

    // CleanUp releases texts only: numbers, the dirty flag set by the setters above and the field
    // list survive, and the setters work again afterwards.
    card.CleanUp();

    EXPECT_EQ(card.GetName(), nullptr);
    EXPECT_EQ(card.GetTemplateId(), nullptr);
    EXPECT_EQ(card.GetIconPath(), nullptr);
    EXPECT_EQ(card.GetNotes(), nullptr);
    EXPECT_EQ(card.GetTextColor(), nullptr);
    EXPECT_EQ(card.GetBackColor(), nullptr);
    EXPECT_EQ(card.GetId(), 9);
    EXPECT_EQ(card.GetCategoryId(), 2);
    EXPECT_EQ(card.GetIconId(), 150);
    EXPECT_EQ(card.IsFavorite(), 1);
    EXPECT_EQ(card.IsDirty(), 1);
    EXPECT_EQ(card.GetFields()->GetCount(), 1);

    card.SetName(u"Reloaded");
    EXPECT_EQ(Held(card.GetName()), u"Reloaded");
}

TEST(CleanUpTest, CategoryTemplateAndFieldReleaseTheirTexts)
{
    CCategory category;
    category.SetName(u"Personal");
    category.SetIconPath(u"p.ico");
    category.SetTemplateId(u"{T}");
    category.CleanUp();
    EXPECT_EQ(category.GetName(), nullptr);
    EXPECT_EQ(category.GetIconPath(), nullptr);
    EXPECT_EQ(category.GetTemplateId(), nullptr);

    CTemplate templ;
    templ.SetName(u"Bank Account");
    templ.GetFields()->AddField(new CField(1, 1, u"Number", CField::FieldTypeDefault));
    // A template's CleanUp also keeps its field list, while a field's CleanUp releases both its
    // name and its value.
    templ.CleanUp();
    EXPECT_EQ(templ.GetName(), nullptr);
    EXPECT_EQ(templ.GetFields()->GetCount(), 1);

    CField field(1, 1, u"Number", CField::FieldTypeDefault);
    field.SetValue(u"42");
    field.CleanUp();
    EXPECT_EQ(field.GetName(), nullptr);
    EXPECT_EQ(field.GetValue(), nullptr);
}

// --- Search --------------------------------------------------------------------------

class CardSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        card.SetName(u"Savings Account");
        card.SetNotes(u"Branch on Main Street");
        card.SetTextColor(u"#123456");
        card.SetTemplateId(u"{TEMPLATE}");
        card.GetFields()->GetFieldById(1, 1)->SetValue(u"DE89 3704");
        CField* labelled = card.GetFields()->GetFieldById(2, 1);
        // The field gets a name as well as a value, so the cases below can show that field names
        // are not searched.
        labelled->SetName(u"IBAN label");
        labelled->SetValue(u"Überweisung");
    }

    CCard card;
};

TEST_F(CardSearchTest, FindsTextInNameNotesAndFieldValues)
{
    struct Case
    {
        const char16_t* text;
        int ignoreCase;
        int found;
    };
    // Colour, template id and field name are never searched; "Account Branch" spans the name and
    // the notes and is not found, so each text is matched on its own, and a needle longer than the
    // name cannot match.
    const Case cases[] = {
        {u"Savings", 0, 1},          {u"savings", 0, 0},     {u"savings", 1, 1},
        {u"Main Street", 0, 1},      {u"MAIN street", 1, 1}, {u"3704", 0, 1},
        {u"überweisung", 1, 1},      {u"überweisung", 0, 0}, {u"#123456", 0, 0},
        {u"TEMPLATE", 0, 0},         {u"IBAN", 0, 0},        {u"Account Branch", 0, 0},
        {u"Savings Account!", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card.Search(c.text, c.ignoreCase), c.found)
            << Utf16ToUtf8(c.text) << " ignoreCase " << c.ignoreCase;
    }
}

TEST_F(CardSearchTest, EmptyOrNullSearchTextMatchesNothing)
{
    // Empty or null search text matches nothing, though any text contains the empty string.
    EXPECT_EQ(card.Search(u"", 0), 0);
    EXPECT_EQ(card.Search(u"", 1), 0);
    EXPECT_EQ(card.Search(nullptr, 1), 0);
}

TEST(CardSearchEmptyCardTest, CardWithoutTextsMatchesNothing)
{
    CCard card;
    // An empty name is still a text, yet holds nothing for a one-letter search to find.
    card.SetName(u"");
    EXPECT_EQ(card.Search(u"a", 1), 0);
}

TEST(CaseFoldingTest, FoldsBeyondAsciiAndKeepsLengths)
{
    struct Case
    {
        std::u16string left;
        std::u16string right;
    };
    const Case sameLetters[] = {
        {u"straße", u"STRAßE"},
        {u"Ωμέγα σ", u"ΩΜΈΓΑ Σ"},
        {u"привет", u"ПРИВЕТ"},
        {u"\U00010428", u"\U00010400"}, // Deseret, outside the basic plane
    };
    for (Case c : sameLetters) {
        // Folding works in place and keeps the unit count; a pair outside the basic plane is
        // folded as one character across its two surrogate units.
        FoldCaseInPlace(c.left.data(), c.left.size());
        FoldCaseInPlace(c.right.data(), c.right.size());
        EXPECT_EQ(c.left, c.right) << Utf16ToUtf8(c.left);
    }

    std::u16string lone = u"a\xD800z";
    FoldCaseInPlace(lone.data(), lone.size());
    // A lone surrogate is left as it is while its neighbours are still folded, here to upper case.
    EXPECT_EQ(lone, u"A\xD800Z");
}

TEST(CaseFoldingTest, IgnoringCaseDoesNotTouchTheSearchedTexts)
{
    const char16_t name[] = u"Savings";
    // Ignoring case folds copies, so the searched text itself must come back unchanged.
    EXPECT_TRUE(TextSearch(u"VINGS", true).FoundIn(name));
    EXPECT_EQ(std::u16string(name), u"Savings");
}

// --- Template identifier -------------------------------------------------------------

TEST(TemplateIdentifierTest, GeneratesAVersion4GuidInBraces)
{
    // Upper-case hex, version digit 4 and variant digit 8 to B; 36 characters plus two braces
    // gives the expected 38.
    const std::regex guid(
        "\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    CTemplate templ;
    templ.GenerateIdentifier();
    ASSERT_NE(templ.GetTemplateId(), nullptr);
    const std::string first = Utf16ToUtf8(templ.GetTemplateId());
    EXPECT_EQ(first.size(), 38u);
    EXPECT_TRUE(std::regex_match(first, guid)) << first;

    templ.GenerateIdentifier();
    // A second call replaces the identifier with a different one.
    EXPECT_NE(Utf16ToUtf8(templ.GetTemplateId()), first);
}

TEST(TemplateIdentifierTest, LeavesTheDirtyFlagAlone)
{
    CTemplate clean;
    // Generating an identifier neither marks a clean template dirty nor clears the flag of an
    // edited one.
    clean.GenerateIdentifier();
    EXPECT_EQ(clean.IsDirty(), 0);

    CTemplate edited;
    edited.SetName(u"Edited");
    edited.GenerateIdentifier();
    EXPECT_EQ(edited.IsDirty(), 1);
}

// --- UTF-8 and UTF-16 ----------------------------------------------------------------

TEST(TextConversionTest, RoundTripsEveryPlane)
{
    // One character for each UTF-8 length from one to four bytes; the last is a surrogate pair in
    // UTF-16.
    const std::u16string text = u"A\u00E9\u20AC\U0001F600z";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
}

TEST(TextConversionTest, NullAndEmptyGiveEmpty)
{
    EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(Utf16ToUtf8(u""), "");
    EXPECT_EQ(Utf8ToUtf16(""), u"");
    EXPECT_EQ(brennic::detail::Utf16Length(nullptr), 0u);
    // The length counts UTF-16 units, so the pair adds two and the result is 4.
    EXPECT_EQ(brennic::detail::Utf16Length(u"ab\U0001F600"), 4u);
}

TEST(TextConversionTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // Each unpaired surrogate becomes one three-byte replacement character, and conversion carries
    // on with the next unit.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\xD800") + u"b"), "a\xEF\xBF\xBD"
                                                              "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xDC00")), "\xEF\xBF\xBD");
}

TEST(TextConversionTest, InvalidUtf8BecomesOneReplacementPerMaximalPart)
{
    struct Case
    {
        const char* description;
        std::string utf8;
        std::u16string utf16;
    };
    // A byte that cannot continue a valid sequence gets its own replacement, so each overlong or
    // out-of-range case gives one per byte, while a valid prefix cut short gives a single
    // replacement.
    const Case cases[] = {
        {"bad lead byte",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"stray continuation", "\x80", u"\uFFFD"},
        {"overlong two bytes", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut-off sequence",
         "\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"cut-off at the end", "A\xF0\x9F\x98", u"A\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.description;
    }
}

// ASCII runs are widened whole words at a time: a run of any length, before and after any
// other sequence, valid or not, reads as the run and the sequence read on their own.
TEST(TextConversionTest, AsciiRunsOfEveryLengthAroundOtherSequences)
{
    const std::string sequences[] = {"",     "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                     "\xFF", "\x80",     "\xE2\x82",     "\xED\xA0\x80"};
    const std::string ascii = "The quick brown fox jumps over 13 lazy dogs!";
    // Runs of 0 to 20 bytes before, and 0 to 17 after, cover runs shorter than, equal to and just
    // past 8 and 16 bytes.
    for (std::size_t before = 0; before <= 20; ++before) {
        for (const std::size_t after : {0, 1, 7, 8, 9, 17}) {
            for (const std::string& sequence : sequences) {
                const std::string head = ascii.substr(0, before);
                const std::string tail = ascii.substr(before, after);
                // The expected text converts each piece alone; widening the ASCII bytes one by one
                // is exact because each maps to the same unit value.
                const std::u16string expected = std::u16string(head.begin(), head.end()) +
                                                Utf8ToUtf16(sequence) +
                                                std::u16string(tail.begin(), tail.end());
                EXPECT_EQ(Utf8ToUtf16(head + sequence + tail), expected)
                    << before << " " << after << " " << testing::PrintToString(sequence);
            }
        }
    }
}

// --- Out of memory -------------------------------------------------------------------

class OutOfMemoryTest : public testing::Test
{
protected:
    // The argument is how many allocations succeed before one fails.
    void FailAllocationAfter(int allocations) { g_allocationsBeforeFailure = allocations; }
    void FailNextAllocation() { FailAllocationAfter(0); }
    // Disarming here keeps an unused counter from failing an allocation in a later test.
    void TearDown() override { g_allocationsBeforeFailure = -1; }
};

TEST_F(OutOfMemoryTest, FailedTextCopyLeavesMemberNullAndReportsNoChange)
{
    CCard card;
    card.SetName(u"Old");
    card.SetDirty(0);

    FailNextAllocation();
    // The failed copy still releases the old text: the name reads as null and the card reports no
    // change.
    card.SetName(u"New");

    EXPECT_EQ(card.GetName(), nullptr);
    EXPECT_EQ(card.IsDirty(), 0);

    CField field(1, 1, nullptr, CField::FieldTypeDefault);
    FailNextAllocation();
    EXPECT_EQ(field.SetValue(u"value"), 0);
    EXPECT_EQ(field.GetValue(), nullptr);
}

TEST_F(OutOfMemoryTest, CaseInsensitiveSearchWithoutMemoryFindsNothing)
{
    CCard card;
    card.SetName(u"Savings");

    FailNextAllocation();
    EXPECT_EQ(card.Search(u"savings", 1), 0);
    FailAllocationAfter(1);
    // The case-insensitive search needs more than one allocation, so letting the first through
    // still fails; the third call succeeds because the counter was disarmed.
    EXPECT_EQ(card.Search(u"savings", 1), 0);
    EXPECT_EQ(card.Search(u"savings", 1), 1);
}

TEST_F(OutOfMemoryTest, FactoriesReturnNull)
{
    FailNextAllocation();
    // Each factory returns null when its single allocation fails.
    EXPECT_EQ(CCardList::NewCard(), nullptr);
    FailNextAllocation();
    EXPECT_EQ(CCategoryList::NewCategory(), nullptr);
    FailNextAllocation();
    EXPECT_EQ(CTemplateList::NewTemplate(), nullptr);
}

TEST_F(OutOfMemoryTest, RefusedGrowthLeavesTheElementWithTheCaller)
{
    CCardList list;
    CCard* card = CCardList::NewCard();

    FailNextAllocation();
    // A refused growth returns 0 and leaves the card with the caller, so the same pointer can be
    // added again.
    EXPECT_EQ(list.AddCard(card), 0);
    EXPECT_EQ(list.GetCount(), 0);

    EXPECT_EQ(list.AddCard(card), 1);
    EXPECT_EQ(list.GetCard(0), card);
}

TEST_F(OutOfMemoryTest, LookupWithCreationAppendsNothing)
{
    CFieldList fields;
    FailNextAllocation();
    // The new field itself cannot be made, so nothing is appended.
    EXPECT_EQ(fields.GetFieldById(4, 1), nullptr);
    EXPECT_EQ(fields.GetCount(), 0);

    // The field is made but the full array cannot grow: the field is released again.
    ASSERT_NE(fields.GetFieldById(1, 1), nullptr);
    FailAllocationAfter(1);
    // The field is made but the array cannot grow, so the field is released; the lookup without
    // creation then confirms field 2 is absent.
    EXPECT_EQ(fields.GetFieldById(2, 1), nullptr);
    EXPECT_EQ(fields.GetCount(), 1);
    EXPECT_EQ(fields.GetFieldById(2, 0), nullptr);
}

} // namespace
