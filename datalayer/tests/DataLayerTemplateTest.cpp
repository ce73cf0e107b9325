/*
 * Exercises how the data layer stores, loads, inserts and deletes card templates and their field
 * rows in a prepared wallet of fifteen templates, checking results through the layer and through
 * direct SQL on the separate connection raw() gives. TemplateTest adds helpers to build fields and
 * to turn ASCII identifiers into query text. TemplateValuesTest adds twenty Credit Card cards with
 * a value in every field, so tests can count CardData rows before and after template edits. The
 * main rule checked is that a save deletes card values only for fields the template object
 * recorded as removed. A field list that reads damaged is reported by Load, and a template object
 * with no fields and no recorded removal is refused by Save.
 */
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <regex>

namespace brennic::testing {
namespace {

constexpr const char16_t* kImportedId = u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

class TemplateTest : public WalletTest
{
protected:
    // Appends a field with the given id at the list's next order position, so fields added one
    // after another get orders 1, 2 and so on, as the stored rows in the first test show.
    static void addField(CTemplate& templ, int id, const char16_t* name, CField::FieldType type)
    {
        templ.GetFields()->AddField(new CField(id, templ.GetFields()->GetNextOrder(), name, type));
    }

    // Narrows each UTF-16 code unit to one char, so the result equals the text only for ASCII,
    // which every identifier passed here is.
    static std::string utf8(const char16_t* text)
    {
        return std::string(text, text + std::char_traits<char16_t>::length(text));
    }
};

TEST_F(TemplateTest, NewTemplateGetsAnIdentifierAndItsFieldRows)
{
    CTemplate templ;
    templ.SetName(u"Locker's code");
    templ.SetIconId(120);
    addField(templ, 1, u"Locker", CField::FieldTypeDefault);
    addField(templ, 2, u"Code", CField::FieldTypePassword);
    templ.SetDirty(1);
    // A template without an identifier is inserted, and Save gives it a new one.
    ASSERT_EQ(m_layer.Save(&templ), 1);
    ASSERT_NE(templ.GetTemplateId(), nullptr);
    const std::string id = utf8(templ.GetTemplateId());
    // The identifier must be a braced, uppercase hexadecimal GUID in groups of 8-4-4-4-12.
    EXPECT_TRUE(
        std::regex_match(id, std::regex(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")))
        << id;
    // Save leaves the dirty flag as it was; only a full Load clears it, as the next test shows.
    EXPECT_EQ(templ.IsDirty(), 1);

    RawWallet wallet = raw();
    EXPECT_EQ(wallet.text("SELECT Name FROM Template WHERE Id = '" + id + "'"), "Locker's code");
    // The icon id set above is not written as a path; the IconPath column holds an empty text.
    EXPECT_EQ(wallet.text("SELECT IconPath FROM Template WHERE Id = '" + id + "'"), "");
    // Each row reads id:order:name:type, so the expected text shows Default stored as 0 and
    // Password as 3.
    EXPECT_EQ(
        wallet.text("SELECT group_concat(id || ':' || FieldOrder || ':' || Name || ':' || Type) "
                    "FROM TemplateData WHERE Template_Id = '" +
                    id + "'"),
        "1:1:Locker:0,2:2:Code:3");

    // Saved again, the same row is updated and the field rows replaced.
    templ.SetName(u"Renamed");
    // Field 2 keeps its id but moves to order 1 once field 1 is gone, as the expected "2:1:Code"
    // below shows.
    templ.GetFields()->DeleteField(1);
    ASSERT_EQ(m_layer.Save(&templ), 1);
    EXPECT_EQ(utf8(templ.GetTemplateId()), id);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Template WHERE Id = '" + id + "'"), 1);
    EXPECT_EQ(wallet.text("SELECT group_concat(id || ':' || FieldOrder || ':' || Name) "
                          "FROM TemplateData WHERE Template_Id = '" +
                          id + "'"),
              "2:1:Code");
}

TEST_F(TemplateTest, LoadFillsHeaderAndAppendsFields)
{
    CTemplate templ;
    templ.SetTemplateId(u"{E351EDB7-95CD-4AB9-889C-25222494640A}");
    templ.SetDirty(1);
    // Second argument 1 loads only the header: the name is filled, no field is read and the dirty
    // flag is untouched.
    ASSERT_EQ(m_layer.Load(&templ, 1), 1);
    EXPECT_EQ(std::u16string(templ.GetName()), u"Credit Card");
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);
    EXPECT_EQ(templ.IsDirty(), 1);

    // A full load reads the ten fields and clears the dirty flag.
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    EXPECT_EQ(templ.IsDirty(), 0);
    ASSERT_EQ(templ.GetFields()->GetCount(), 10);
    const CField* code = templ.GetFields()->GetFieldById(5, 0);
    EXPECT_EQ(std::u16string(code->GetName()), u"Security Code");
    EXPECT_EQ(code->GetOrder(), 5);
    EXPECT_EQ(code->GetFieldType(), CField::FieldTypePassword);
    // Loading again appends to the field list instead of replacing it, so it doubles to twenty.
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    EXPECT_EQ(templ.GetFields()->GetCount(), 20);

    CTemplate none;
    // A missing identifier, an empty one, or one with no stored row each make Load return 0.
    EXPECT_EQ(m_layer.Load(&none, 0), 0);
    none.SetTemplateId(u"");
    EXPECT_EQ(m_layer.Load(&none, 0), 0);
    none.SetTemplateId(kImportedId);
    EXPECT_EQ(m_layer.Load(&none, 0), 0);
}

TEST_F(TemplateTest, ListLoadsEveryTemplateHeader)
{
    CTemplateList templates;
    // A list load reads headers only: each of the fifteen templates arrives with no fields and not
    // dirty.
    ASSERT_EQ(m_layer.Load(&templates), 1);
    ASSERT_EQ(templates.GetCount(), 15);
    for (int i = 0; i < templates.GetCount(); ++i) {
        EXPECT_EQ(templates.GetTemplate(i)->GetFields()->GetCount(), 0);
        EXPECT_EQ(templates.GetTemplate(i)->IsDirty(), 0);
    }
}

TEST_F(TemplateTest, RemovedFieldsTakeTheirCardValuesAlong)
{
    CTemplate templ;
    templ.SetName(u"Two fields");
    addField(templ, 1, u"Kept", CField::FieldTypeDefault);
    addField(templ, 2, u"Dropped", CField::FieldTypeDefault);
    ASSERT_EQ(m_layer.Save(&templ), 1);
    const long category = addCategory(u"Cards");
    const long card =
        addCard(u"uses it", category, {u"kept value", u"dropped value"}, templ.GetTemplateId());
    const long otherCard = addCard(u"other template", category, {u"a", u"b"},
                                   u"{E351EDB7-95CD-4AB9-889C-25222494640A}");

    // Saving after DeleteField(2) removes field 2's value only from the card of this template.
    templ.GetFields()->DeleteField(2);
    ASSERT_EQ(m_layer.Save(&templ), 1);
    // A field added later under the freed identifier starts without the old value.
    addField(templ, templ.GetFields()->GetNextId(), u"New", CField::FieldTypeDefault);
    ASSERT_EQ(m_layer.Save(&templ), 1);

    CCard loaded;
    loaded.SetId(card);
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    // The new field 2 finds no value, so the card reads only the kept field.
    EXPECT_EQ(loaded.GetFields()->GetCount(), 1);
    EXPECT_EQ(std::u16string(loaded.GetFields()->GetFieldById(1, 0)->GetValue()), u"kept value");
    CCard other;
    other.SetId(otherCard);
    ASSERT_EQ(m_layer.Load(&other, 0), 1);
    // A card of another template keeps both values, although its field ids are the same.
    EXPECT_EQ(other.GetFields()->GetCount(), 2);
}

TEST_F(TemplateTest, FieldDeletedInAnEditNeverPassesItsValuesToANewField)
{
    CTemplate templ;
    templ.SetName(u"Login");
    addField(templ, 1, u"User", CField::FieldTypeDefault);
    addField(templ, 2, u"Password", CField::FieldTypePassword);
    ASSERT_EQ(m_layer.Save(&templ), 1);
    const long category = addCategory(u"Cards");
    const long card = addCard(u"mail", category, {u"bob", u"s3cret"}, templ.GetTemplateId());

    // One edit, on a working copy as the template editor makes it: the highest field goes
    // and a link is added.
    CTemplate edited;
    edited.SetTemplateId(templ.GetTemplateId());
    ASSERT_EQ(m_layer.Load(&edited, 0), 1);
    CFieldList working;
    // The removal of field 2 must survive the copy into the working list and back, or the save
    // below would not drop its value.
    edited.GetFields()->CopyTo(&working, 0);
    ASSERT_EQ(working.DeleteField(2), 1);
    const int newId = working.GetNextId();
    working.AddField(
        new CField(newId, working.GetNextOrder(), u"Link", CField::FieldTypeWebAddress));
    working.CopyTo(edited.GetFields(), 0);
    ASSERT_EQ(m_layer.Save(&edited), 1);

    // Unlike the later edit after a save in the previous test, the id deleted within this edit is
    // not handed out again, so the old password value cannot surface under the new Link field.
    EXPECT_NE(newId, 2);
    CCard loaded;
    loaded.SetId(card);
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    EXPECT_EQ(loaded.GetFields()->GetFieldById(newId, 0), nullptr);
    EXPECT_EQ(loaded.GetFields()->GetFieldById(2, 0), nullptr);
    EXPECT_EQ(std::u16string(loaded.GetFields()->GetFieldById(1, 0)->GetValue()), u"bob");
}

TEST_F(TemplateTest, FailedSaveLeavesNothingAndNoIdentifier)
{
    // A temporary trigger on the layer's own connection aborts every field-row insert, so Save
    // fails after the template row has been written.
    execOnLayerConnection("CREATE TEMP TRIGGER fail BEFORE INSERT ON TemplateData "
                          "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    CTemplate templ;
    templ.SetName(u"Refused");
    addField(templ, 1, u"Field", CField::FieldTypeDefault);
    // The failed save leaves fifteen template rows and no identifier on the object, so the header
    // and field rows are written as one unit.
    EXPECT_EQ(m_layer.Save(&templ), 0);
    EXPECT_EQ(templ.GetTemplateId(), nullptr);
    EXPECT_EQ(m_layer.CountRows("Template"), 15);

    execOnLayerConnection("DROP TRIGGER fail");
    // Once the trigger is dropped, the same object saves as a new template, giving sixteen rows.
    ASSERT_EQ(m_layer.Save(&templ), 1);
    EXPECT_EQ(m_layer.CountRows("Template"), 16);
}

TEST_F(TemplateTest, FailedUpdateKeepsTheStoredFields)
{
    CTemplate templ;
    templ.SetTemplateId(u"{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}");
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    execOnLayerConnection("CREATE TEMP TRIGGER fail BEFORE INSERT ON TemplateData "
                          "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    templ.SetName(u"Changed");
    // An update that fails on its field rows keeps the stored name and all three stored field
    // rows, so the old rows are not removed outside the failing unit.
    EXPECT_EQ(m_layer.Save(&templ), 0);
    EXPECT_EQ(
        raw().text("SELECT Name FROM Template WHERE Id = '{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}'"),
        "Combination Lock");
    EXPECT_EQ(raw().integer("SELECT count(*) FROM TemplateData "
                            "WHERE Template_Id = '{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}'"),
              3);
}

TEST_F(TemplateTest, ImportedTemplateKeepsItsIdentifierOnce)
{
    CTemplate imported;
    imported.SetTemplateId(kImportedId);
    imported.SetName(u"Imported");
    addField(imported, 4, u"Only field", CField::FieldTypeWebAddress);
    // Rows left behind by an earlier template with this identifier do not come back.
    raw().exec("INSERT INTO TemplateData VALUES (9, '" + utf8(kImportedId) + "', 1, 'stale', 0)");
    // InsertTemplate keeps the identifier the caller set instead of generating one.
    ASSERT_EQ(m_layer.InsertTemplate(&imported), 1);
    EXPECT_EQ(std::u16string(imported.GetTemplateId()), kImportedId);

    CTemplate loaded;
    loaded.SetTemplateId(kImportedId);
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Imported");
    ASSERT_EQ(loaded.GetFields()->GetCount(), 1);
    EXPECT_EQ(loaded.GetFields()->GetFieldByIndex(0)->GetFieldType(), CField::FieldTypeWebAddress);

    imported.SetName(u"Second copy");
    // A second insert under an identifier already stored fails and leaves the first row, with its
    // name Imported, as the only one.
    EXPECT_EQ(m_layer.InsertTemplate(&imported), 0);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Template WHERE Id = '" + utf8(kImportedId) + "'"),
              1);
    EXPECT_EQ(raw().text("SELECT Name FROM Template WHERE Id = '" + utf8(kImportedId) + "'"),
              "Imported");

    CTemplate withoutId;
    // An object without an identifier and a null pointer are both refused.
    EXPECT_EQ(m_layer.InsertTemplate(&withoutId), 0);
    EXPECT_EQ(m_layer.InsertTemplate(nullptr), 0);
}

TEST_F(TemplateTest, DeleteRemovesTheTemplateRow)
{
    ASSERT_EQ(m_layer.DeleteTemplate(u"{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}"), 1);
    EXPECT_EQ(m_layer.CountRows("Template"), 14);
    // A null identifier reports success and deletes nothing; the count stays at fourteen.
    EXPECT_EQ(m_layer.DeleteTemplate(nullptr), 1);
    EXPECT_EQ(m_layer.CountRows("Template"), 14);
}

TEST_F(TemplateTest, UnknownStoredFieldTypesAreKeptAsStored)
{
    // Raw rows with icon path 'x', a NULL name, an order stored as the text 'two', and types 99,
    // -3 and 7.
    raw().exec("INSERT INTO Template VALUES ('" + utf8(kImportedId) +
               "', 'Odd', 'x', NULL);"
               "INSERT INTO TemplateData VALUES (1, '" +
               utf8(kImportedId) +
               "', 1, NULL, 99);"
               "INSERT INTO TemplateData VALUES (2, '" +
               utf8(kImportedId) +
               "', 'two', 'n', -3);"
               "INSERT INTO TemplateData VALUES (3, '" +
               utf8(kImportedId) + "', 3, 'ok', 7);");
    CTemplate templ;
    templ.SetTemplateId(kImportedId);
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    // An icon path that does not read as a number gives icon id 0.
    EXPECT_EQ(templ.GetIconId(), 0);
    ASSERT_EQ(templ.GetFields()->GetCount(), 3);
    EXPECT_EQ(templ.GetFields()->GetFieldById(1, 0)->GetFieldType(), CField::FieldType(99));
    // A NULL name reads as a null pointer, not as an empty text.
    EXPECT_EQ(templ.GetFields()->GetFieldById(1, 0)->GetName(), nullptr);
    EXPECT_EQ(templ.GetFields()->GetFieldById(2, 0)->GetFieldType(), CField::FieldType(-3));
    // The text order 'two' reads as 0.
    EXPECT_EQ(templ.GetFields()->GetFieldById(2, 0)->GetOrder(), 0);
    // Stored type 7 is the number of FieldTypeCurrency.
    EXPECT_EQ(templ.GetFields()->GetFieldById(3, 0)->GetFieldType(), CField::FieldTypeCurrency);

    // A save writes back the numbers it read: the library never interprets them.
    templ.SetName(u"Odd, renamed");
    ASSERT_EQ(m_layer.Save(&templ), 1);
    EXPECT_EQ(raw().text("SELECT group_concat(Type, ',') FROM (SELECT Type FROM TemplateData "
                         "WHERE Template_Id = '" +
                         utf8(kImportedId) + "' ORDER BY id)"),
              "99,-3,7");
}

// A wallet whose cards use the Credit Card template (ten fields), a value in each field.
class TemplateValuesTest : public TemplateTest
{
protected:
    static constexpr const char16_t* kCreditCard = u"{E351EDB7-95CD-4AB9-889C-25222494640A}";
    static constexpr int kCards = 20;
    static constexpr int kFields = 10;

    // Saves twenty cards of the Credit Card template with fields 1 to 10 filled through
    // GetFieldById with 1, then checks the 200 value rows this gives. Every test of this fixture
    // starts from that count.
    void SetUp() override
    {
        TemplateTest::SetUp();
        const long category = addCategory(u"Cards");
        for (int number = 0; number < kCards; ++number) {
            CCard card;
            card.SetName(u"card");
            card.SetCategoryId(int(category));
            card.SetTemplateId(kCreditCard);
            for (int field = 1; field <= kFields; ++field) {
                card.GetFields()->GetFieldById(field, 1)->SetValue(u"value");
            }
            ASSERT_EQ(m_layer.Save(&card), 1);
        }
        ASSERT_EQ(valueRows(), kCards * kFields);
    }

    // Counts value rows across the whole wallet, including cards that single tests add.
    int valueRows() const { return int(raw().integer("SELECT count(*) FROM CardData")); }
    // Counts the value rows stored for one field id across all cards.
    int valueRowsOfField(int field) const
    {
        return int(raw().integer("SELECT count(*) FROM CardData WHERE Field_Id = " +
                                 std::to_string(field)));
    }
};

TEST_F(TemplateValuesTest, AnEditDropsTheValuesOfExactlyTheFieldsItRemoved)
{
    CTemplate templ;
    templ.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    ASSERT_EQ(templ.GetFields()->GetCount(), kFields);
    // Deleting field 4 and saving removes its twenty values, so 200 becomes 180.
    ASSERT_EQ(templ.GetFields()->DeleteField(4), 1);
    templ.SetName(u"Card of credit");
    ASSERT_EQ(m_layer.Save(&templ), 1);
    EXPECT_EQ(valueRowsOfField(4), 0);
    EXPECT_EQ(valueRows(), kCards * (kFields - 1));

    // A template object that merely holds fewer fields, with no removal recorded (as a
    // load that read short would give), takes no value with it.
    CTemplate shortOne;
    shortOne.SetTemplateId(kCreditCard);
    shortOne.SetName(u"Renamed again");
    addField(shortOne, 1, u"Only one", CField::FieldTypeDefault);
    ASSERT_EQ(m_layer.Save(&shortOne), 1);
    EXPECT_EQ(valueRows(), kCards * (kFields - 1));
}

// Field rows damaged so that the template reads with no field while its cards hold values,
// or with fields no value can name.
struct DamagedFieldRows
{
    const char* label;
    const char* sql;
};

// Runs each damaging statement on top of the value fixture, so every case has 200 values whose
// template fields no longer read cleanly.
class DamagedFieldRowsTest : public TemplateValuesTest,
                             public ::testing::WithParamInterface<DamagedFieldRows>
{
};

TEST_P(DamagedFieldRowsTest, TheLoadIsReportedDamagedAndNoSaveDeletesValues)
{
    raw().exec(GetParam().sql);
    // SQLite itself finds nothing wrong with the file.
    EXPECT_EQ(raw().text("PRAGMA integrity_check"), "ok");

    CTemplate templ;
    templ.SetTemplateId(kCreditCard);
    // A full load fails with FailureDamaged and leaves the field list empty rather than partial.
    EXPECT_EQ(m_layer.Load(&templ, 0), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);

    // Renamed as the template editor would save it: no value goes.
    ASSERT_EQ(m_layer.Load(&templ, 1), 1);
    templ.SetName(u"Renamed");
    (void)m_layer.Save(&templ);
    EXPECT_EQ(valueRows(), kCards * kFields);
}

// Each case keeps the Credit Card values: the rows are deleted, their template link or field ids
// are cleared, or one id becomes text that no Field_Id can match.
const DamagedFieldRows kDamagedFieldRows[] = {
    {"RowsEmptied", "DELETE FROM TemplateData WHERE Template_Id = "
                    "'{E351EDB7-95CD-4AB9-889C-25222494640A}'"},
    {"TemplateIdsNull", "UPDATE TemplateData SET Template_Id = NULL WHERE Template_Id = "
                        "'{E351EDB7-95CD-4AB9-889C-25222494640A}'"},
    {"FieldIdsNull", "UPDATE TemplateData SET id = NULL WHERE Template_Id = "
                     "'{E351EDB7-95CD-4AB9-889C-25222494640A}'"},
    {"OneFieldIdAsText", "UPDATE TemplateData SET id = 'seven' WHERE id = 7 AND Template_Id = "
                         "'{E351EDB7-95CD-4AB9-889C-25222494640A}'"},
};

// The label names each instantiated case.
INSTANTIATE_TEST_SUITE_P(Template, DamagedFieldRowsTest, ::testing::ValuesIn(kDamagedFieldRows),
                         [](const auto& test) { return std::string(test.param.label); });

// Another program deleted a field and left its values, as the format allows: the template
// loads without it, the values stay where they are, unseen, and no new field takes them.
TEST_F(TemplateValuesTest, ValuesOfAFieldDeletedElsewhereStayAndAreNeverTakenOver)
{
    // Field 10's row is removed directly, and its twenty values stay in CardData.
    raw().exec("DELETE FROM TemplateData WHERE id = 10 AND Template_Id = "
               "'{E351EDB7-95CD-4AB9-889C-25222494640A}'");

    CTemplate templ;
    templ.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    EXPECT_EQ(templ.GetFields()->GetCount(), kFields - 1);
    EXPECT_EQ(templ.GetFields()->GetFieldById(10, 0), nullptr);

    // Edited as the template editor edits: on a working copy, a field added.
    CFieldList working;
    templ.GetFields()->CopyTo(&working, 0);
    const int newId = working.GetNextId();
    // The expected 11 rather than 10 shows that the id whose values remain is not handed out,
    // although no field holds it.
    EXPECT_EQ(newId, kFields + 1);
    working.AddField(new CField(newId, working.GetNextOrder(), u"PIN", CField::FieldTypeDefault));
    working.CopyTo(templ.GetFields(), 0);
    ASSERT_EQ(m_layer.Save(&templ), 1);
    // The save keeps the twenty values of field 10, and the new field gets none.
    EXPECT_EQ(valueRowsOfField(10), kCards);
    EXPECT_EQ(valueRowsOfField(newId), 0);

    // A card keeps the value through a load and a save of an edit.
    CCard card;
    card.SetId(1);
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    // A loaded card still holds its field-10 value, and saving the card writes it back, so the
    // total stays 200.
    ASSERT_NE(card.GetFields()->GetFieldById(10, 0), nullptr);
    card.GetFields()->GetFieldById(1, 0)->SetValue(u"edited");
    ASSERT_EQ(m_layer.Save(&card), 1);
    EXPECT_EQ(valueRows(), kCards * kFields);

    CTemplate reloaded;
    reloaded.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&reloaded, 0), 1);
    // With field 11 now stored and field 10 still held by its values, the next id is 12.
    EXPECT_EQ(reloaded.GetFields()->GetNextId(), kFields + 2);
}

// Removing a template's last field leaves no value of its cards, those of fields deleted
// elsewhere too: a template without fields whose cards hold values reads as damaged.
TEST_F(TemplateValuesTest, AnEditRemovingTheLastFieldLeavesNoValueBehind)
{
    raw().exec("DELETE FROM TemplateData WHERE id = 10 AND Template_Id = "
               "'{E351EDB7-95CD-4AB9-889C-25222494640A}'");
    // A card of another template with two values, which the edit must leave alone.
    const long otherCard = addCard(u"other", addCategory(u"Other"), {u"a", u"b"}, kBankTemplate);

    CTemplate templ;
    templ.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&templ, 0), 1);
    for (int field = 1; field < kFields; ++field) {
        ASSERT_EQ(templ.GetFields()->DeleteField(field), 1);
    }
    // Removing fields 1 to 9 leaves no field, so the save deletes those 180 values and also the 20
    // of the orphaned field 10, leaving only the other card's 2.
    ASSERT_EQ(m_layer.Save(&templ), 1);
    EXPECT_EQ(valueRows(), 2);

    CTemplate reloaded;
    reloaded.SetTemplateId(kCreditCard);
    // With no values left, a template without fields loads as success, not as damaged.
    EXPECT_EQ(m_layer.Load(&reloaded, 0), 1);
    EXPECT_EQ(reloaded.GetFields()->GetCount(), 0);
    CCard other;
    other.SetId(otherCard);
    ASSERT_EQ(m_layer.Load(&other, 0), 1);
    EXPECT_EQ(other.GetFields()->GetCount(), 2);
}

// A template object that holds no field and removed none, as a header-only load gives it,
// never leaves its cards' values to a template without fields.
TEST_F(TemplateValuesTest, ATemplateWithoutFieldsRemovedNoneIsNeverSavedOverValues)
{
    CTemplate header;
    header.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&header, 1), 1);
    header.SetName(u"Renamed");
    // Save refuses a template holding no field and no recorded removal: it returns 0, deletes no
    // value and leaves the stored name unchanged.
    EXPECT_EQ(m_layer.Save(&header), 0);
    EXPECT_EQ(valueRows(), kCards * kFields);
    CTemplate reloaded;
    reloaded.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&reloaded, 0), 1);
    EXPECT_EQ(reloaded.GetFields()->GetCount(), kFields);
    EXPECT_EQ(std::u16string(reloaded.GetName()), u"Credit Card");
}

TEST_F(TemplateValuesTest, CardsWithoutATemplateKeepTheirValues)
{
    // A card added without a template identifier, holding three free values.
    const long card = addCard(u"free", addCategory(u"Loose"), {u"a", u"b", u"c"});
    CCard loaded;
    loaded.SetId(card);
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    loaded.SetName(u"renamed");
    // Renaming and saving such a card keeps all three values, field 3 included.
    ASSERT_EQ(m_layer.Save(&loaded), 1);
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    ASSERT_EQ(loaded.GetFields()->GetCount(), 3);
    EXPECT_EQ(std::u16string(loaded.GetFields()->GetFieldById(3, 0)->GetValue()), u"c");
}

TEST_F(TemplateValuesTest, ATemplateWithoutCardsLoadsBesideAnotherTemplatesCards)
{
    CTemplate unused;
    unused.SetTemplateId(u"{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}");
    // Combination Lock has no cards while the Credit Card cards hold values, and its full load
    // still succeeds with its three fields.
    EXPECT_EQ(m_layer.Load(&unused, 0), 1);
    EXPECT_EQ(unused.GetFields()->GetCount(), 3);
}

} // namespace
} // namespace brennic::testing
