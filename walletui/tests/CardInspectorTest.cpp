/*
 * Tests CCardInspector, the scrolled pane that shows a card as label, edit and separator rows, one
 * for the name and one per template field. InspectorHost builds a wallet from the template wallet,
 * adds a category, saves and reloads cards, and places an inspector in a shown, active window.
 * Show sets the mode before ShowCard builds the rows, and SaveToCard writes the edits back into a
 * card. The tests cover the layout in both editions, colours, which rows each mode shows, writing
 * back and refusing an empty name, the web address prefix, moves between rows, and scrolling by
 * bar, wheel, focus and relayout.
 */
#include "walletui/CardInspector.h"

#include "DeviceTestScreen.h"
#include "platform/ControlName.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/CustomEdit.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/RecordingEditionHooks.h"
#include "walletui/testing/TestWalletFile.h"
#include "walletui/testing/WalletDamage.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using platform::PromptAnswer;
using platform::ScopedService;
using platform::ScriptedUiPrompts;
using platform::UiPrompts;

// The built-in "Web Login" template: Web Site (web address), User Name, Password, Email
// (email address), Security Question, Security Answer (password), identifiers 1 to 6.
constexpr char16_t kWebLogin[] = u"{85ACA293-897E-4532-B6F7-4412FCA507A8}";
// Field identifiers of that template. While editing, every field has a row after the name row, so
// an identifier is also its row index, as Edit(UserName) relies on; in view mode empty fields get
// no row and this no longer holds.
enum WebLoginField
{
    WebSite = 1,
    UserName,
    Password,
    Email,
    SecurityQuestion,
    SecurityAnswer,
};

// One field for SavedTemplate: order sets the row's position, independently of id.
struct FieldDefinition
{
    int id;
    int order;
    const char16_t* name;
    CField::FieldType type;
};

using Values = std::initializer_list<std::pair<int, QString>>;

// Searches the card's values by identifier; a missing field and an empty value both give an empty
// string.
QString ValueOf(const CCard& card, int fieldId)
{
    for (int index = 0; index < card.GetFields()->GetCount(); ++index) {
        const CField* field = card.GetFields()->GetFieldByIndex(index);
        if (field->GetId() == fieldId) {
            return FromText(field->GetValue());
        }
    }
    return {};
}

// A wallet made from the template wallet, and an inspector showing its cards in a shown,
// active window of a phone's or a desktop pane's size.
class InspectorHost
{
public:
    // m_category is set from m_wallet in the initializer list, which works because m_wallet is
    // declared, and so constructed, before it; m_edition comes first, so the edition is in force
    // while the wallet and inspector are built.
    InspectorHost(Edition edition, QSize size)
        : m_edition(edition), m_category(m_wallet.AddCategory(QStringLiteral("Logins")))
    {
        if (edition == Edition::Device) {
            // The device screen is installed before the inspector is created.
            m_screen.emplace(96);
        }
        m_window.resize(size);
        // The window is the inspector's parent and deletes it; m_inspector only points at it. The
        // window is declared after the wallet, so the inspector goes before the wallet does.
        m_inspector = new CCardInspector(&m_wallet.layer, &m_window);
        m_inspector->setGeometry(0, 0, size.width(), size.height());
        m_window.show();
        // Focus lands only in an active window, which the focus and key tests need.
        QApplication::setActiveWindow(&m_window);
    }

    // A card saved to the wallet and loaded back in full, as the hosts show it.
    std::unique_ptr<CCard> SavedCard(const QString& templateId, const QString& name, Values values,
                                     const char16_t* textColor = u"#000000",
                                     const char16_t* backColor = u"#FFFFFF")
    {
        CCard card;
        card.SetTemplateId(ToText(templateId));
        card.SetCategoryId(m_category);
        card.SetName(ToText(name));
        card.SetTextColor(textColor);
        card.SetBackColor(backColor);
        for (const auto& [id, value] : values) {
            // Sets only the listed fields, each on the card's field of that identifier.
            card.GetFields()->GetFieldById(id, 1)->SetValue(ToText(value));
        }
        // Save and Load report success as 1; the card is loaded back into a fresh object by
        // identifier, so the test sees what a host would.
        EXPECT_EQ(m_wallet.layer.Save(&card), 1);
        auto loaded = std::make_unique<CCard>();
        loaded->SetId(card.GetId());
        EXPECT_EQ(m_wallet.layer.Load(loaded.get(), 0), 1);
        return loaded;
    }

    std::unique_ptr<CCard> WebLoginCard(Values values)
    {
        return SavedCard(FromText(kWebLogin), QStringLiteral("My bank"), values);
    }

    // A new template of the wallet with the fields; its identifier.
    QString SavedTemplate(std::initializer_list<FieldDefinition> fields)
    {
        // No identifier is set here; the template's identifier is read back after Save.
        CTemplate templ;
        templ.SetName(u"Custom");
        for (const FieldDefinition& field : fields) {
            templ.GetFields()->AddField(new CField(field.id, field.order, field.name, field.type));
        }
        EXPECT_EQ(m_wallet.layer.Save(&templ), 1);
        return FromText(templ.GetTemplateId());
    }

    void Show(CCard& card, bool editMode)
    {
        // The mode is set before ShowCard, which builds the rows for it.
        m_inspector->SetEditMode(editMode);
        m_inspector->ShowCard(&card);
    }

    QStringList Labels() const
    {
        QStringList labels;
        // One label per row, the name row first.
        for (int row = 0; row < m_inspector->GetRowCount(); ++row) {
            labels << m_inspector->GetLabel(row)->text();
        }
        return labels;
    }

    QStringList EditTexts() const
    {
        QStringList texts;
        for (int row = 0; row < m_inspector->GetRowCount(); ++row) {
            texts << m_inspector->GetEdit(row)->text();
        }
        return texts;
    }

    CCustomEdit* Edit(int row) const { return m_inspector->GetEdit(row); }

    // Keeps the edition current for the host's whole lifetime.
    ScopedEdition m_edition;
    // Engaged only for the device edition.
    std::optional<DeviceTestScreen> m_screen;
    TestWalletFile m_wallet;
    int m_category;
    QWidget m_window;
    CCardInspector* m_inspector;
};

class InspectorTest : public testing::Test, public InspectorHost
{
protected:
    explicit InspectorTest(Edition edition = Edition::Desktop, QSize size = QSize(300, 600))
        : InspectorHost(edition, size)
    {
    }
};

// Fixes the edition and the inspector's size as template arguments, so each screen shape is its
// own fixture.
template <Edition edition, int width, int height>
class SizedInspectorTest : public InspectorTest
{
protected:
    SizedInspectorTest() : InspectorTest(edition, QSize(width, height)) {}
};

using DeviceInspectorTest = SizedInspectorTest<Edition::Device, 240, 320>;
using LandscapeDeviceInspectorTest = SizedInspectorTest<Edition::Device, 320, 240>;
using ShortDeviceInspectorTest = SizedInspectorTest<Edition::Device, 240, 100>;
using ShortInspectorTest = SizedInspectorTest<Edition::Desktop, 300, 100>;

// Row tops on the Pocket PC: 2.5 rows a row; on the desktop: 3 rows a row.
int LabelTop(Edition edition, int row, int h, int m)
{
    // On the device each row step is 2h plus h/2 in integer division, on the desktop 3h: with h =
    // 15 and m = 2, row 2 sits at 2 + 60 + 14 = 76 on the device and 2 + 90 = 92 on the desktop.
    return edition == Edition::Device ? m + 2 * row * h + row * (h / 2) : m + 3 * row * h;
}

// Runs each layout test in both editions; the fixture is no InspectorHost, so each test builds its
// own.
class RowLayoutTest : public testing::TestWithParam<Edition>
{
};

TEST_P(RowLayoutTest, ViewModeShowsTheNameAndTheFilledFieldsInTemplateOrder)
{
    InspectorHost test(GetParam(), QSize(300, 600));
    // Values given out of template order, with User Name, Security Question and Security Answer
    // left empty.
    auto card = test.WebLoginCard({{Email, QStringLiteral("jo@example.com")},
                                   {WebSite, QStringLiteral("www.bank.example")},
                                   {Password, QStringLiteral("s3cret")}});
    test.Show(*card, false);

    CCardInspector& inspector = *test.m_inspector;
    EXPECT_TRUE(inspector.HasCard());
    // Rows follow the template's order and skip the empty fields.
    EXPECT_EQ(test.Labels(), (QStringList{"Name:", "Web Site:", "Password:", "Email:"}));
    EXPECT_EQ(test.EditTexts(),
              (QStringList{"My bank", "www.bank.example", "s3cret", "jo@example.com"}));
    // Every template field now has a value object, empty where the card had none.
    EXPECT_EQ(card->GetFields()->GetCount(), 6);

    const int h = inspector.GetRowHeight();
    const int m = inspector.GetMargin();
    for (int row = 0; row < inspector.GetRowCount(); ++row) {
        CCustomEdit* edit = test.Edit(row);
        EXPECT_EQ(edit->objectName(), platform::ControlName(CardInspectorControl::ValueEdit(row)));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->IsEditMode());
        EXPECT_EQ(inspector.GetLabel(row)->y(), LabelTop(GetParam(), row, h, m)) << row;
        // Each edit sits one row height below its label, and its separator starts at the edit's
        // top-left corner.
        EXPECT_EQ(edit->y(), inspector.GetLabel(row)->y() + h) << row;
        EXPECT_EQ(edit->height(), h);
        EXPECT_EQ(inspector.GetSeparator(row)->geometry().topLeft(), edit->geometry().topLeft());
        EXPECT_EQ(inspector.GetSeparator(row)->height(), 1);
    }
    // The content ends one margin below the last edit.
    EXPECT_EQ(inspector.GetContentHeight(), m + test.Edit(3)->y() + h);
    // Row 2 is Password, masked; row 1 is the web address, underlined with a bold label; the name
    // row is not underlined.
    EXPECT_EQ(test.Edit(2)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(test.Edit(1)->font().underline());
    EXPECT_FALSE(test.Edit(0)->font().underline());
    EXPECT_TRUE(inspector.GetLabel(1)->font().bold());
}

TEST_P(RowLayoutTest, EditModeShowsEveryFieldWithPasswordsInClear)
{
    InspectorHost test(GetParam(), QSize(300, 600));
    auto card = test.WebLoginCard({{Password, QStringLiteral("s3cret")}});
    test.Show(*card, true);

    // Edit mode lists every field, empty or not.
    EXPECT_EQ(test.Labels(), (QStringList{"Name:", "Web Site:", "User Name:", "Password:", "Email:",
                                          "Security Question:", "Security Answer:"}));
    for (int row = 0; row < test.m_inspector->GetRowCount(); ++row) {
        EXPECT_FALSE(test.Edit(row)->isReadOnly());
        EXPECT_TRUE(test.Edit(row)->IsEditMode());
        EXPECT_EQ(test.Edit(row)->echoMode(), QLineEdit::Normal) << row;
        EXPECT_FALSE(test.Edit(row)->font().underline());
    }
    // Edit mode uses the system base colour, not the card's.
    EXPECT_EQ(test.m_inspector->GetBackColor(), QApplication::palette().color(QPalette::Base));
}

TEST_P(RowLayoutTest, ATemplateWithoutFieldsShowsOnlyTheName)
{
    InspectorHost test(GetParam(), QSize(300, 600));
    const QString empty = test.SavedTemplate({});
    // A fresh card for each mode, so the first Show leaves nothing behind.
    for (const bool editMode : {false, true}) {
        auto card = test.SavedCard(empty, QStringLiteral("Bare"), {});
        test.Show(*card, editMode);
        EXPECT_EQ(test.Labels(), QStringList{"Name:"});
        // With only the name row, the first edit is the name's.
        EXPECT_EQ(test.m_inspector->GetFirstEdit(), test.Edit(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, RowLayoutTest,
                         testing::Values(Edition::Device, Edition::Desktop));

TEST_F(InspectorTest, DesktopViewModeRowsAreAtLeastASmallIconHighWithCopyButtons)
{
    // The hooks make each copy button a plain widget beside the edit, so its place can be
    // measured.
    RecordingEditionHooks hooks;
    hooks.copyButtonFactory = [](QWidget& edit) { return new QWidget(edit.parentWidget()); };
    ScopedEditionHooks installed(hooks);
    auto card = WebLoginCard({{UserName, QStringLiteral("jo")}});

    Show(*card, false);
    EXPECT_GE(m_inspector->GetRowHeight(), 17);
    // The width the rows may take: the viewport less a margin on each side.
    const int width = m_inspector->viewport()->width() - 2 * m_inspector->GetMargin();
    for (const int row : {0, 1}) {
        ASSERT_NE(Edit(row)->GetCopyButton(), nullptr);
        // Only rows 0 and 1 have values, the name and User Name; each edit gives up 24 pixels for
        // a 24 by 24 button whose left edge is two past the edit's QRect::right, its last pixel
        // column.
        EXPECT_EQ(Edit(row)->width(), width - 24);
        EXPECT_EQ(m_inspector->GetLabel(row)->width(), width);
        EXPECT_EQ(Edit(row)->GetCopyButton()->geometry(),
                  QRect(Edit(row)->geometry().right() + 2, Edit(row)->y(), 24, 24));
    }

    // In edit mode the buttons are gone and the edits take the full width.
    Show(*card, true);
    for (int row = 0; row < m_inspector->GetRowCount(); ++row) {
        EXPECT_EQ(Edit(row)->GetCopyButton(), nullptr);
        EXPECT_EQ(Edit(row)->width(), width);
    }
}

TEST_F(InspectorTest, ViewModePaintsInTheCardsColoursAndLinksInBlue)
{
    // White text on black, the reverse of SavedCard's default colours.
    auto card =
        SavedCard(FromText(kWebLogin), QStringLiteral("Dark"),
                  {{WebSite, QStringLiteral("www.example.com")}, {UserName, QStringLiteral("jo")}},
                  u"#FFFFFF", u"#000000");
    Show(*card, false);
    EXPECT_EQ(m_inspector->GetBackColor(), QColor(Qt::black));
    EXPECT_EQ(m_inspector->GetTextColor(), QColor(Qt::white));
    // Rows 0 to 2 are the name, Web Site and User Name.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m_inspector->GetLabel(row)->palette().color(QPalette::WindowText),
                  QColor(Qt::white));
        EXPECT_EQ(m_inspector->GetSeparator(row)->GetColor(), QColor(Qt::white));
        EXPECT_EQ(Edit(row)->palette().color(QPalette::Base), QColor(Qt::black));
    }
    // The web address is blue whatever the card's text colour.
    EXPECT_EQ(Edit(1)->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(Edit(2)->palette().color(QPalette::Text), QColor(Qt::white));

    // A pixel near the corner shows the viewport itself is filled with the card's back colour.
    const QImage painted = m_inspector->viewport()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(1, 1), QColor(Qt::black));
}

TEST_F(InspectorTest, ACardWithoutColoursShowsInTheSystemColours)
{
    // nullptr gives the card no colours at all.
    auto card = SavedCard(FromText(kWebLogin), QStringLiteral("Plain"), {}, nullptr, nullptr);
    Show(*card, false);
    EXPECT_EQ(m_inspector->GetTextColor(), QApplication::palette().color(QPalette::Text));
    EXPECT_EQ(m_inspector->GetBackColor(), QApplication::palette().color(QPalette::Base));
}

TEST_F(InspectorTest, NoCardHidesItAndAnUnknownTemplateLeavesNoRows)
{
    auto card = WebLoginCard({});
    Show(*card, false);
    // A null card hides the pane and leaves no first edit.
    m_inspector->ShowCard(nullptr);
    EXPECT_FALSE(m_inspector->isVisible());
    EXPECT_FALSE(m_inspector->HasCard());
    EXPECT_EQ(m_inspector->GetFirstEdit(), nullptr);

    // A template identifier the wallet has no template for: no rows are built and no card is held,
    // so SaveToCard refuses.
    card->SetTemplateId(u"{00000000-0000-0000-0000-000000000000}");
    Show(*card, false);
    EXPECT_EQ(m_inspector->GetRowCount(), 0);
    EXPECT_FALSE(m_inspector->HasCard());
    EXPECT_FALSE(m_inspector->SaveToCard(card.get()));
}

TEST_F(InspectorTest, ACardWhoseTemplateLostItsFieldsIsNotShownAndTheDamageToldOnce)
{
    auto card = WebLoginCard({{WebSite, QStringLiteral("www.example.com")}});
    Show(*card, false);
    ASSERT_TRUE(m_inspector->HasCard());

    // Strips the template's fields in the wallet file, behind the card already shown.
    RemoveTemplateFields(m_wallet.Path(), FromText(kWebLogin));
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    // Scripted with a single OK for the one message expected.
    prompts.answerMessage(platform::PromptAnswer::Ok);
    Show(*card, false);
    EXPECT_FALSE(m_inspector->HasCard());
    EXPECT_FALSE(m_inspector->isVisible());
    EXPECT_EQ(m_inspector->GetRowCount(), 0);
    // Exactly one message, the damaged-wallet text.
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, LoadResString(kWalletDamagedText));
}

TEST_F(InspectorTest, WriteBackWithoutAnEditLeavesTheCardClean)
{
    // Every field is filled, so the edits hold exactly the stored values.
    auto card = WebLoginCard({{WebSite, QStringLiteral("www.example.com")},
                              {UserName, QStringLiteral("jo")},
                              {Password, QStringLiteral("pw")},
                              {Email, QStringLiteral("jo@example.com")},
                              {SecurityQuestion, QStringLiteral("pet")},
                              {SecurityAnswer, QStringLiteral("rex")}});
    Show(*card, true);
    // Writing unchanged text back does not mark the card dirty.
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    EXPECT_FALSE(card->IsDirty());

    // Row 2 in edit mode is User Name; only it changes, and the other values stay as stored.
    Edit(UserName)->setText(QStringLiteral("joanna"));
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    EXPECT_TRUE(card->IsDirty());
    EXPECT_EQ(ValueOf(*card, UserName), QStringLiteral("joanna"));
    EXPECT_EQ(ValueOf(*card, Password), QStringLiteral("pw"));
}

TEST_F(InspectorTest, AnEmptyNameIsRefusedBeforeAnythingIsWritten)
{
    ScriptedUiPrompts prompts;
    ScopedService<UiPrompts> installed(prompts);
    prompts.answerMessage(PromptAnswer::Ok);
    auto card = WebLoginCard({{UserName, QStringLiteral("jo")}});
    Show(*card, true);
    // The name is emptied while another field is changed and focused, so the refusal must also
    // move the focus.
    Edit(0)->clear();
    Edit(UserName)->setText(QStringLiteral("changed"));
    Edit(UserName)->setFocus();

    // Refused with an information message, nothing written to the card and the focus on the name
    // row.
    EXPECT_FALSE(m_inspector->SaveToCard(card.get()));
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, QStringLiteral("A name is required."));
    EXPECT_EQ(prompts.records()[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompts.records()[0].buttons, platform::PromptButtons::Ok);
    EXPECT_TRUE(Edit(0)->hasFocus());
    EXPECT_EQ(FromText(card->GetName()), QStringLiteral("My bank"));
    EXPECT_EQ(ValueOf(*card, UserName), QStringLiteral("jo"));
    EXPECT_FALSE(card->IsDirty());
    // A null card is refused as well.
    EXPECT_FALSE(m_inspector->SaveToCard(nullptr));
}

TEST_F(InspectorTest, ValuesLongerThanTheTypingLimitAreShownAndSavedWhole)
{
    const QString longName(200, u'n');
    // 305 characters, a CR LF pair among them.
    const QString longValue = QString(300, u'v') + QStringLiteral("\r\nend");
    auto card = SavedCard(FromText(kWebLogin), longName, {{UserName, longValue}});
    for (const bool editMode : {false, true}) {
        Show(*card, editMode);
        EXPECT_EQ(Edit(0)->text(), longName);
        // In view mode only User Name is filled, so it is row 1; in edit mode it is row 2.
        EXPECT_EQ(Edit(editMode ? UserName : 1)->text(), longValue);
    }
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    // Nothing changed, so the long values are not cut and the card stays clean.
    EXPECT_FALSE(card->IsDirty());
    EXPECT_EQ(FromText(card->GetName()), longName);
    EXPECT_EQ(ValueOf(*card, UserName), longValue);

    Edit(UserName)->setFocus();
    Edit(UserName)->end(false);
    // Typing at the end adds nothing to a value already past the limit.
    QTest::keyClicks(Edit(UserName), QStringLiteral("x"));
    EXPECT_EQ(Edit(UserName)->text(), longValue);
}

TEST_F(InspectorTest, AFieldStillBeingEditedIsFinishedBeforeItIsWritten)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    // Focusing the empty Web Site field offers the prefix.
    Edit(WebSite)->setFocus();
    EXPECT_EQ(Edit(WebSite)->text(), QStringLiteral("http://www."));
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    // SaveToCard finishes the edit first, and the offered prefix alone is saved as an empty value.
    EXPECT_EQ(ValueOf(*card, WebSite), QString());
}

// A full address typed key by key or pasted into an empty Web Site field, in either edition.
enum class AddressEntry
{
    Typed,
    Pasted,
};

class OwnSchemeAddressTest : public testing::TestWithParam<std::tuple<Edition, AddressEntry>>
{
};

TEST_P(OwnSchemeAddressTest, ReplacesTheOfferedPrefixAndIsSavedAndShownAsEntered)
{
    const auto [edition, entry] = GetParam();
    // The longest an entered value may be, whatever the offer took of that room.
    const std::string longest =
        "https://shop.example.com/" + std::string(CCardInspector::kTypingLimit - 25, 'a');
    // Lower- and upper-case schemes, one beginning with the very prefix that is offered.
    for (const char* address : {"https://shop.example.com/login", "http://www.example.com/",
                                "FTP://files.example", longest.c_str()}) {
        SCOPED_TRACE(address);
        // A fresh host per address, so each starts from an empty Web Site field.
        InspectorHost test(edition, QSize(300, 600));
        auto card = test.WebLoginCard({});
        test.Show(*card, true);
        CCustomEdit* webSite = test.Edit(WebSite);
        webSite->setFocus();
        ASSERT_EQ(webSite->text(), QStringLiteral("http://www."));
        const QString entered = QString::fromLatin1(address);
        if (entry == AddressEntry::Typed) {
            QTest::keyClicks(webSite, entered);
        } else {
            QGuiApplication::clipboard()->setText(entered);
            // Ctrl+V pastes the clipboard into the focused field.
            QTest::keyClick(webSite, Qt::Key_V, Qt::ControlModifier);
        }
        // The typed or pasted address replaces the offered prefix instead of following it, and the
        // caret ends after it.
        EXPECT_EQ(webSite->text(), entered);
        EXPECT_EQ(webSite->cursorPosition(), entered.size());

        ASSERT_TRUE(test.m_inspector->SaveToCard(card.get()));
        EXPECT_EQ(ValueOf(*card, WebSite), entered);
        // Saved to the wallet, loaded into a new card and shown in view mode, to check that
        // nothing adds the prefix again.
        ASSERT_EQ(test.m_wallet.layer.Save(card.get()), 1);
        CCard reloaded;
        reloaded.SetId(card->GetId());
        ASSERT_EQ(test.m_wallet.layer.Load(&reloaded, 0), 1);
        test.Show(reloaded, false);
        EXPECT_EQ(test.Edit(WebSite)->text(), entered);
    }
}

INSTANTIATE_TEST_SUITE_P(EditionsAndEntries, OwnSchemeAddressTest,
                         testing::Combine(testing::Values(Edition::Desktop, Edition::Device),
                                          testing::Values(AddressEntry::Typed,
                                                          AddressEntry::Pasted)));

TEST_F(InspectorTest, AnAddressWithoutItsOwnSchemeKeepsTheOfferedPrefix)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    Edit(WebSite)->setFocus();
    // The text holds :// after a host and port but does not start with a scheme, so it is appended
    // to the offered prefix.
    QTest::keyClicks(Edit(WebSite), QStringLiteral("example.com:8080/a://b"));
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    EXPECT_EQ(ValueOf(*card, WebSite), QStringLiteral("http://www.example.com:8080/a://b"));
}

TEST_F(InspectorTest, ATemplateWithGapsInItsOrdersShowsEveryFieldAndSavesEachIntoItsOwn)
{
    // Identifiers 3, 5 and 7 with orders 2, 5 and 9: rows follow order, and neither identifiers
    // nor orders are consecutive.
    const QString gappy = SavedTemplate({{7, 9, u"Last", CField::FieldTypeDefault},
                                         {3, 2, u"First", CField::FieldTypeUpperCase},
                                         {5, 5, u"Middle", CField::FieldTypeDefault}});
    auto card = SavedCard(gappy, QStringLiteral("Gaps"),
                          {{3, QStringLiteral("ONE")}, {7, QStringLiteral("three")}});

    Show(*card, false);
    // Middle is empty, so view mode skips it.
    EXPECT_EQ(Labels(), (QStringList{"Name:", "First:", "Last:"}));

    Show(*card, true);
    EXPECT_EQ(Labels(), (QStringList{"Name:", "First:", "Middle:", "Last:"}));
    // Rows 1 to 3 are fields 3, 5 and 7 here, not the rows equal to the identifiers.
    Edit(1)->setText(QStringLiteral("A"));
    Edit(2)->setText(QStringLiteral("B"));
    Edit(3)->setText(QStringLiteral("C"));
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    EXPECT_EQ(ValueOf(*card, 3), QStringLiteral("A"));
    EXPECT_EQ(ValueOf(*card, 5), QStringLiteral("B"));
    EXPECT_EQ(ValueOf(*card, 7), QStringLiteral("C"));
    EXPECT_TRUE(card->IsDirty());

    // Saving and reloading shows the middle field's value reached the wallet.
    ASSERT_EQ(m_wallet.layer.Save(card.get()), 1);
    CCard reloaded;
    reloaded.SetId(card->GetId());
    ASSERT_EQ(m_wallet.layer.Load(&reloaded, 0), 1);
    EXPECT_EQ(ValueOf(reloaded, 5), QStringLiteral("B"));
}

TEST_F(InspectorTest, ATemplateChangedAfterTheCardWasShownGetsNoValueInAWrongField)
{
    const QString id = SavedTemplate({{1, 1, u"Alpha", CField::FieldTypeDefault},
                                      {2, 2, u"Beta", CField::FieldTypeDefault},
                                      {3, 3, u"Gamma", CField::FieldTypeDefault}});
    auto card =
        SavedCard(id, QStringLiteral("Changing"),
                  {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    // Rows are built from the template as it is now: Alpha, Beta, Gamma.
    Show(*card, true);

    // Meanwhile Beta goes, Gamma moves to the top and Delta comes last.
    CTemplate changed;
    changed.SetTemplateId(ToText(id));
    // Loads the stored template by identifier and saves it changed, while the inspector keeps its
    // rows.
    ASSERT_EQ(m_wallet.layer.Load(&changed, 0), 1);
    changed.GetFields()->DeleteField(2);
    changed.GetFields()->GetFieldById(3, 0)->SetOrder(1);
    changed.GetFields()->GetFieldById(1, 0)->SetOrder(2);
    changed.GetFields()->AddField(new CField(4, 3, u"Delta", CField::FieldTypeDefault));
    ASSERT_EQ(m_wallet.layer.Save(&changed), 1);

    Edit(1)->setText(QStringLiteral("alpha"));
    Edit(2)->setText(QStringLiteral("beta"));
    Edit(3)->setText(QStringLiteral("gamma"));
    // Each row's text goes to the field the row was made for, also the one removed since: the
    // wallet decides whether a card edited against the former template is saved.
    ASSERT_TRUE(m_inspector->SaveToCard(card.get()));
    // Each row wrote to the field identifier it was built for; Delta, added after the rows were
    // built, stays empty.
    EXPECT_EQ(ValueOf(*card, 1), QStringLiteral("alpha"));
    EXPECT_EQ(ValueOf(*card, 3), QStringLiteral("gamma"));
    EXPECT_EQ(ValueOf(*card, 2), QStringLiteral("beta"));
    EXPECT_EQ(ValueOf(*card, 4), QString());
}

TEST_F(InspectorTest, TogglePasswordsSwitchesEveryPasswordValue)
{
    auto card = WebLoginCard({{Password, QStringLiteral("pw")},
                              {UserName, QStringLiteral("jo")},
                              {SecurityAnswer, QStringLiteral("rex")}});
    Show(*card, false);
    // Name, User Name, Password, Security Answer.
    EXPECT_EQ(Edit(2)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit(3)->echoMode(), QLineEdit::Password);
    // Toggling unmasks every password row and leaves User Name, never masked, as it was; a second
    // toggle masks again.
    m_inspector->TogglePasswordMasks();
    EXPECT_EQ(Edit(2)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Edit(3)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Edit(1)->echoMode(), QLineEdit::Normal);
    m_inspector->TogglePasswordMasks();
    EXPECT_EQ(Edit(2)->echoMode(), QLineEdit::Password);
}

TEST_F(InspectorTest, UpAndDownCycleThroughTheFieldEdits)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    // Up from the first row wraps to the last and Down from the last wraps to the first, while
    // Right does not move the focus on this desktop pane.
    const int last = m_inspector->GetRowCount() - 1;
    Edit(0)->setFocus();
    QTest::keyClick(Edit(0), Qt::Key_Up);
    EXPECT_TRUE(Edit(last)->hasFocus());
    QTest::keyClick(Edit(last), Qt::Key_Down);
    EXPECT_TRUE(Edit(0)->hasFocus());
    QTest::keyClick(Edit(0), Qt::Key_Down);
    EXPECT_TRUE(Edit(1)->hasFocus());
    QTest::keyClick(Edit(1), Qt::Key_Right);
    EXPECT_TRUE(Edit(1)->hasFocus());
    // Neither no widget nor a widget that is no row edit has a next edit.
    EXPECT_EQ(m_inspector->GetNextFieldEdit(nullptr, false), nullptr);
    EXPECT_EQ(m_inspector->GetNextFieldEdit(&m_window, false), nullptr);

    const QString empty = SavedTemplate({});
    auto bare = SavedCard(empty, QStringLiteral("Bare"), {});
    Show(*bare, true);
    Edit(0)->setFocus();
    QTest::keyClick(Edit(0), Qt::Key_Down);
    EXPECT_TRUE(Edit(0)->hasFocus());
    // With the name row alone, moving wraps to that same row.
    EXPECT_EQ(m_inspector->GetNextFieldEdit(Edit(0), true), Edit(0));
}

TEST_F(LandscapeDeviceInspectorTest, LeftAndRightMoveBetweenFieldsOnALandscapeScreen)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    Edit(1)->setFocus();
    // On a device screen wider than tall, Right and Left move to the next and previous row.
    QTest::keyClick(Edit(1), Qt::Key_Right);
    EXPECT_TRUE(Edit(2)->hasFocus());
    QTest::keyClick(Edit(2), Qt::Key_Left);
    EXPECT_TRUE(Edit(1)->hasFocus());
}

TEST_F(DeviceInspectorTest, LeftAndRightMoveTheCaretOnAPortraitScreen)
{
    auto card = WebLoginCard({{UserName, QStringLiteral("jo")}});
    Show(*card, true);
    Edit(UserName)->setFocus();
    Edit(UserName)->setCursorPosition(0);
    // On a device screen taller than wide, Right moves the caret from 0 to 1 instead.
    QTest::keyClick(Edit(UserName), Qt::Key_Right);
    EXPECT_TRUE(Edit(UserName)->hasFocus());
    EXPECT_EQ(Edit(UserName)->cursorPosition(), 1);
}

TEST_F(ShortInspectorTest, ScrollingStopsAtTheEndAndTheThumbIsFollowed)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    const int h = m_inspector->GetRowHeight();
    // The furthest the pane can scroll: the content height less the page height.
    const int limit = m_inspector->GetContentHeight() - m_inspector->GetPageHeight();
    ASSERT_GT(limit, h);
    QScrollBar* bar = m_inspector->verticalScrollBar();
    const int nameTop = Edit(0)->y();

    // A single step scrolls one row height, and the rows and the bar follow.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_inspector->GetScrollPosition(), h);
    EXPECT_EQ(Edit(0)->y(), nameTop - h);
    EXPECT_EQ(bar->value(), h);

    // Ten page steps would pass the end; the position stops at the limit.
    for (int page = 0; page < 10; ++page) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    EXPECT_EQ(m_inspector->GetScrollPosition(), limit);
    EXPECT_EQ(Edit(0)->y(), nameTop - limit);

    // A thumb position between whole rows is followed as well.
    bar->setSliderPosition(h + 3);
    EXPECT_EQ(m_inspector->GetScrollPosition(), h + 3);
    EXPECT_EQ(Edit(0)->y(), nameTop - h - 3);

    // The ToMaximum action leaves the position and the bar where they were.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(m_inspector->GetScrollPosition(), h + 3);
    EXPECT_EQ(bar->value(), h + 3);

    // One page up from h + 3 stops at the top.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(m_inspector->GetScrollPosition(), 0);
    EXPECT_EQ(Edit(0)->y(), nameTop);
}

void TurnWheel(QWidget& widget, int delta)
{
    const QPointF inside(10, 10);
    // A wheel event at a point inside the widget; the angle delta is in eighths of a degree, so
    // 120 is one notch, and negative turns toward the user, scrolling down.
    QWheelEvent wheel(inside, widget.mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &wheel);
}

TEST_F(ShortInspectorTest, AWheelNotchScrollsOneRow)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    // The system scrolls three lines a notch, yet the inspector scrolls one row a notch.
    ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    TurnWheel(*m_inspector->viewport(), -120);
    EXPECT_EQ(m_inspector->GetScrollPosition(), m_inspector->GetRowHeight());
    // -360 is three notches, taking the position from 1 row to 4; +240 then scrolls two rows back,
    // to 2.
    TurnWheel(*m_inspector->viewport(), -360);
    EXPECT_EQ(m_inspector->GetScrollPosition(), 4 * m_inspector->GetRowHeight());
    TurnWheel(*m_inspector->viewport(), 240);
    EXPECT_EQ(m_inspector->GetScrollPosition(), 2 * m_inspector->GetRowHeight());
}

TEST_F(DeviceInspectorTest, ThePocketPcHasNoWheelScrolling)
{
    auto card = WebLoginCard({});
    // Made short enough for the content to scroll, yet the wheel moves nothing on the device.
    m_inspector->resize(240, 60);
    Show(*card, true);
    TurnWheel(*m_inspector->viewport(), -120);
    EXPECT_EQ(m_inspector->GetScrollPosition(), 0);
}

TEST_F(InspectorTest, ContentShorterThanTheViewNeverScrolls)
{
    const QString empty = SavedTemplate({});
    auto card = SavedCard(empty, QStringLiteral("Short"), {});
    Show(*card, true);
    // The content fits, so neither the bar actions nor the wheel move it.
    ASSERT_LT(m_inspector->GetContentHeight(), m_inspector->GetPageHeight());
    const int nameTop = Edit(0)->y();
    QScrollBar* bar = m_inspector->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    TurnWheel(*m_inspector->viewport(), -120);
    EXPECT_EQ(m_inspector->GetScrollPosition(), 0);
    EXPECT_EQ(Edit(0)->y(), nameTop);
    // The name edit sits a margin and its label's row height below the top.
    EXPECT_EQ(Edit(0)->y(), m_inspector->GetMargin() + m_inspector->GetRowHeight());
}

TEST_F(ShortInspectorTest, AFieldThatGainsTheFocusIsScrolledIntoView)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    const int last = m_inspector->GetRowCount() - 1;
    Edit(0)->setFocus();
    // Up wraps to the last row, scrolled just far enough that its bottom plus the margin meets the
    // page's bottom.
    QTest::keyClick(Edit(0), Qt::Key_Up);
    const int page = m_inspector->GetPageHeight();
    EXPECT_EQ(Edit(last)->y() + Edit(last)->height() + m_inspector->GetMargin(), page);

    // Down wraps to the name row and scrolls back to the top.
    QTest::keyClick(Edit(last), Qt::Key_Down);
    EXPECT_EQ(m_inspector->GetLabel(0)->y(), m_inspector->GetMargin());
    EXPECT_EQ(m_inspector->GetScrollPosition(), 0);
}

TEST_F(ShortInspectorTest, ADesktopRelayoutReturnsToTheTop)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    m_inspector->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(m_inspector->GetScrollPosition(), 0);
    // Resizing the desktop pane lays the rows out again; posted events are sent so the relayout
    // runs before the checks.
    m_inspector->resize(280, 90);
    QApplication::sendPostedEvents();
    EXPECT_EQ(m_inspector->GetScrollPosition(), 0);
    EXPECT_EQ(m_inspector->GetLabel(0)->y(), m_inspector->GetMargin());
}

TEST_F(ShortDeviceInspectorTest, ADeviceRelayoutKeepsTheFocusedFieldInView)
{
    auto card = WebLoginCard({});
    Show(*card, true);
    const int last = m_inspector->GetRowCount() - 1;
    Edit(last)->setFocus();
    // On the device a relayout keeps the focused last row in view, at the furthest scroll
    // position.
    m_inspector->resize(230, 90);
    QApplication::sendPostedEvents();
    const int page = m_inspector->GetPageHeight();
    EXPECT_EQ(Edit(last)->y() + Edit(last)->height() + m_inspector->GetMargin(), page);
    EXPECT_EQ(m_inspector->GetScrollPosition(),
              m_inspector->GetContentHeight() - m_inspector->GetPageHeight());
}

} // namespace
