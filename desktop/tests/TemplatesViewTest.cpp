/*
 * Tests the desktop main frame's Templates page by comparing what its list control shows with what
 * the test wallet stores, and by driving the page through its link pane and its current-view pane.
 * Each test starts from a shown frame that the fixture switched to the Templates page. Answers to
 * message prompts and scripts for modal dialogs are queued before the click that raises them, and
 * they are used up in that order while the click runs. Import and export go through a scoped
 * Harbel double. Its state scripts the template an import returns, counts import calls and records
 * each exported template.
 */
#include "TemplatesView.h"

#include "DlgTemplateLinks.h"
#include "DlgTemplatesCurrView.h"
#include "MainFrame.h"
#include "PageNavigator.h"
#include "SplitterWndEx.h"
#include "brennic/ObjectLists.h"
#include "harbel/testing/ScopedHarbelDouble.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgTemplate.h"
#include "walletui/Edition.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/ObservedUiPrompts.h"
#include "walletui/testing/RefusedWrites.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using harbel::testing::DoubleField;
using harbel::testing::DoubleTemplate;
using harbel::testing::ScopedHarbelDouble;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// Identifier that the Harbel double returns for a scripted import; the tests also look the
// template up by it in the wallet, and importing it a second time is what the refusal case needs.
const char16_t kImportedId[] = u"{6A3F1C2E-9B4D-4E8F-A1B2-C3D4E5F60718}";

// A shown main frame on the Templates page over a wallet made from the template wallet.
class TemplatesViewTest : public DesktopProgramTest
{
protected:
    TemplatesViewTest()
    {
        // The page is chosen after the frame is shown, so every test starts with the templates
        // view already created and one template selected.
        m_frame.resize(1200, 800);
        m_frame.show();
        m_frame.SelectNavigatorPage(NavigatorPage::Templates);
    }

    CTemplatesView& View()
    {
        // The view exists only while the Templates page is chosen (the first test sees null after
        // switching to Categories), so it is fetched again on each call instead of being kept.
        CTemplatesView* view = m_frame.TemplatesView();
        EXPECT_NE(view, nullptr);
        return *view;
    }

    // Goes through View() each time, so after a page switch it reaches the new view's list, not
    // the one that was destroyed.
    CTemplatesListCtrl& List() { return View().List(); }

    QStringList Rows()
    {
        // Rows come back in the list's own order, which the rename test uses to check that an
        // edited row moves to its sorted place.
        QStringList rows;
        for (int row = 0; row < List().count(); ++row) {
            rows << List().item(row)->text();
        }
        return rows;
    }

    QString SelectedName()
    {
        // An empty string means nothing is selected, which the tests use as the test for having a
        // selection.
        const CTemplate* selected = List().GetSelectedTemplate();
        return selected != nullptr ? FromText(selected->GetName()) : QString();
    }

    // The wallet's templates by name, each with its identifier.
    QMap<QString, QString> StoredTemplates()
    {
        CTemplateList templates;
        EXPECT_EQ(m_wallet.Layer().Load(&templates), 1);
        // Keyed by name in a QMap, so keys() are already sorted and can be compared with the
        // sorted rows; two templates with the same name would count as one.
        QMap<QString, QString> stored;
        for (int index = 0; index < templates.GetCount(); ++index) {
            stored.insert(FromText(templates.GetTemplate(index)->GetName()),
                          FromText(templates.GetTemplate(index)->GetTemplateId()));
        }
        return stored;
    }

    // The names of a stored template's fields, by order.
    QStringList StoredFields(const QString& templateId)
    {
        CTemplate templ;
        // Only the identifier is set before loading; Load must report exactly one record, or the
        // expectation fails and the fields come back empty.
        templ.SetTemplateId(ToText(templateId));
        EXPECT_EQ(m_wallet.Layer().Load(&templ, 0), 1);
        QStringList names;
        // Fields are visited by their order number from 1 to the count, so a gap in the numbering
        // adds an empty name instead of being skipped and shows up as a mismatch.
        for (int order = 1; order <= templ.GetFields()->GetCount(); ++order) {
            const CField* field = templ.GetFields()->GetFieldByOrder(order);
            names << (field != nullptr ? FromText(field->GetName()) : QString());
        }
        return names;
    }

    void Select(const QString& name)
    {
        const QList<QListWidgetItem*> found = List().findItems(name, Qt::MatchExactly);
        // An exact, single match is required; the assert ends only this helper, and the failure
        // names the template.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        List().setCurrentItem(found.front());
    }

    void ClickLink(CDlgTemplateLinks::LinkId id)
    {
        // click() sends the signal at once, so every prompt and dialog queued before this call is
        // answered while the call runs.
        auto* link = FindControl<QPushButton>(&m_frame.TemplateLinks(), id);
        ASSERT_NE(link, nullptr);
        link->click();
    }

    // The next template editor gets a new name and OK.
    void ScriptEditorOk(const QString& name)
    {
        // The name is captured by value because the lambda runs later, when the editor opens,
        // after this helper has returned.
        m_dialogs.Then<CDlgTemplate>([name](CDlgTemplate& dialog) {
            FindControl<QLineEdit>(&dialog, DlgTemplateControl::DesktopNameEdit)->setText(name);
            dialog.accept();
        });
    }

    // A card of the first category made from the template.
    void UseTemplateInCard(const QString& templateId)
    {
        // Each call adds another "Personal" category; the card gets the template only after it is
        // created, through load, set and save.
        const int categoryId = m_wallet.AddCategory(QStringLiteral("Personal"));
        CCard card;
        card.SetId(m_wallet.AddCard(QStringLiteral("Bank"), categoryId));
        ASSERT_EQ(m_wallet.Layer().Load(&card, 0), 1);
        card.SetTemplateId(ToText(templateId));
        ASSERT_EQ(m_wallet.Layer().Save(&card), 1);
    }

    // Declared before the frame, so the dialog script is built before it and destroyed after it;
    // m_installedShell comes last because it is built from m_frame.
    ModalDialogScript m_dialogs;
    CMainFrame m_frame;
    ScopedEditionHooks m_installedShell{m_frame};
};

TEST_F(TemplatesViewTest, TheTemplatesPageShowsTheWalletsTemplatesWithoutTheDetailsColumn)
{
    // On this page the cards view is gone and the splitter's second column is hidden; switching to
    // Categories at the end must undo both.
    EXPECT_EQ(m_frame.CardsView(), nullptr);
    EXPECT_TRUE(m_frame.CardsSplitter().IsColumnHidden(1));
    EXPECT_EQ(View().Caption(), QStringLiteral("Templates"));
    QStringList stored = StoredTemplates().keys();
    QStringList shown = Rows();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, stored);
    EXPECT_FALSE(SelectedName().isEmpty());
    EXPECT_TRUE(View().HasSelection());

    const CDlgTemplateLinks& links = m_frame.TemplateLinks();
    // The streamed id names which link failed.
    for (const int id : {1007, 1079, 1080, 1081, 1074, 1075}) {
        EXPECT_TRUE(FindControl(&links, id)->isVisible()) << id;
    }
    EXPECT_FALSE(FindControl(&links, CDlgTemplateLinks::LinkMoreTemplatesOnline)->isVisible());

    m_frame.SelectNavigatorPage(NavigatorPage::Categories);
    EXPECT_EQ(m_frame.TemplatesView(), nullptr);
    EXPECT_FALSE(m_frame.CardsSplitter().IsColumnHidden(1));
}

TEST_F(TemplatesViewTest, TheCurrentViewPaneSwitchesTheIconSizeAndKeepsTheChoice)
{
    auto* large = FindControl<QRadioButton>(&m_frame.TemplatesCurrView(),
                                            DlgTemplatesCurrViewControl::LargeIcons);
    auto* small = FindControl<QRadioButton>(&m_frame.TemplatesCurrView(),
                                            DlgTemplatesCurrViewControl::SmallIcons);
    // Both buttons must exist before their states are read, or the test stops here.
    ASSERT_TRUE(large != nullptr && small != nullptr);
    EXPECT_TRUE(large->isChecked());
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);

    QTest::mouseClick(small, Qt::LeftButton);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::SmallIcon);
    // A click changes both the list's style and the stored setting.
    EXPECT_TRUE(m_settings.TemplatesViewSmallIcons);

    // A new templates view starts with the chosen size.
    m_frame.SelectNavigatorPage(NavigatorPage::Categories);
    // Going away and coming back builds a new view, which must take its icon size from the setting
    // and check the matching button.
    m_frame.SelectNavigatorPage(NavigatorPage::Templates);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::SmallIcon);
    EXPECT_TRUE(small->isChecked());

    QTest::mouseClick(large, Qt::LeftButton);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
    EXPECT_FALSE(m_settings.TemplatesViewSmallIcons);

    // The View menu changes the setting; the pane applies it.
    m_settings.TemplatesViewSmallIcons = true;
    // Changing the setting directly updates nothing until the pane applies it.
    m_frame.TemplatesCurrView().ApplyIconSize();
    EXPECT_TRUE(small->isChecked());
    EXPECT_FALSE(large->isChecked());
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::SmallIcon);
}

// A long template name keeps to its cell in Large Icons, wrapping under its picture, and in
// Small Icons keeps inside the list, its end shortened with "…"; the grid stays whole.
TEST_F(TemplatesViewTest, ALongTemplateNameKeepsToItsCellInEitherIconSize)
{
    const QString longName = QStringLiteral(
        "Membership of the regional association of allotment gardeners and beekeepers");
    CTemplate templ;
    templ.SetName(ToText(longName));
    templ.SetIconId(2);
    ASSERT_EQ(m_wallet.Layer().Save(&templ), 1);
    // The narrow frame and the page switch rebuild the view at the new width; without that width
    // the name would fit and the checks below would prove nothing.
    m_frame.resize(640, 600);
    m_frame.SelectNavigatorPage(NavigatorPage::Categories);
    m_frame.SelectNavigatorPage(NavigatorPage::Templates);
    QApplication::processEvents();
    // Precondition: the name's full text width is greater than the viewport width, so it has to
    // wrap or be shortened.
    ASSERT_LT(List().viewport()->width(), List().fontMetrics().horizontalAdvance(longName));
    const auto rectOf = [this](const QString& name) {
        const QList<QListWidgetItem*> found = List().findItems(name, Qt::MatchExactly);
        return found.size() == 1 ? List().visualItemRect(found.front()) : QRect();
    };

    ASSERT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
    const QSize cell = List().gridSize();
    ASSERT_TRUE(cell.isValid());
    // In Large Icons the long name's rectangle must fit inside one grid cell and take up less than
    // half the viewport, and so must every other row; no horizontal scroll bar may appear.
    const QRect wrapped = rectOf(longName);
    EXPECT_LE(wrapped.width(), cell.width());
    EXPECT_LE(wrapped.height(), cell.height());
    EXPECT_LT(wrapped.width(), List().viewport()->width() / 2);
    for (int row = 0; row < List().count(); ++row) {
        EXPECT_LE(List().visualItemRect(List().item(row)).width(), cell.width());
    }
    EXPECT_FALSE(List().horizontalScrollBar()->isVisible());

    QTest::mouseClick(FindControl<QRadioButton>(&m_frame.TemplatesCurrView(),
                                                DlgTemplatesCurrViewControl::SmallIcons),
                      Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(GetListViewStyle(List()), ListViewStyle::SmallIcon);
    // In Small Icons the rectangle must end inside the viewport and be narrower than the full
    // text, with the text shortened at its right end.
    const QRect shortened = rectOf(longName);
    EXPECT_LE(shortened.right(), List().viewport()->width());
    EXPECT_LT(shortened.width(), List().fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(List().textElideMode(), Qt::ElideRight);
}

TEST_F(TemplatesViewTest, NewTemplateIsSavedAndSelectedOnlyAfterOk)
{
    const QMap<QString, QString> before = StoredTemplates();
    // A cancelled editor must leave both the wallet and the list as they were.
    m_dialogs.ThenCancel<CDlgTemplate>();
    ClickLink(CDlgTemplateLinks::LinkNewTemplate);
    EXPECT_EQ(StoredTemplates(), before);
    EXPECT_EQ(List().count(), before.size());

    ScriptEditorOk(QStringLiteral("Library Card"));
    ClickLink(CDlgTemplateLinks::LinkNewTemplate);
    const QMap<QString, QString> after = StoredTemplates();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.contains(QStringLiteral("Library Card")));
    EXPECT_EQ(List().count(), after.size());
    EXPECT_EQ(SelectedName(), QStringLiteral("Library Card"));
    EXPECT_EQ(m_frame.focusWidget(), &List());
}

TEST_F(TemplatesViewTest, DoubleClickEditsTheTemplateAndItsRowTakesItsSortedPlace)
{
    // The last row is renamed to a name that sorts first, so the row has to move; its identifier
    // and fields are taken beforehand to show that the edit kept both.
    const QString last = Rows().last();
    const QString id = StoredTemplates().value(last);
    const QStringList fields = StoredFields(id);
    Select(last);
    // Scrolling and handling pending events first makes the row's rectangle match its place on
    // screen, so the clicks below land on it.
    List().scrollToItem(List().currentItem());
    QApplication::processEvents();
    const QRect place = List().visualItemRect(List().currentItem());

    ScriptEditorOk(QStringLiteral("AAA Renamed"));
    // A single click before the double click selects the row, as a user's first click would.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, place.center());

    EXPECT_EQ(m_dialogs.Shown(), QStringList{"CDlgTemplate"});
    EXPECT_EQ(Rows().first(), QStringLiteral("AAA Renamed"));
    EXPECT_FALSE(Rows().contains(last));
    EXPECT_EQ(SelectedName(), QStringLiteral("AAA Renamed"));
    EXPECT_EQ(StoredTemplates().value(QStringLiteral("AAA Renamed")), id);
    EXPECT_EQ(StoredFields(id), fields);
}

TEST_F(TemplatesViewTest, DuplicateAsksFirstAndSavesACopyUnderANewIdentifier)
{
    const QString source = Rows().first();
    const QString sourceId = StoredTemplates().value(source);
    const QMap<QString, QString> before = StoredTemplates();
    Select(source);

    // The first prompt is answered No and must store nothing; the second, answered Yes, stores a
    // copy named "Copy of " plus the source name, with a new identifier and the same fields.
    m_prompts.answerMessage(PromptAnswer::No);
    ClickLink(CDlgTemplateLinks::LinkDuplicateSelected);
    EXPECT_EQ(StoredTemplates(), before);

    m_prompts.answerMessage(PromptAnswer::Yes);
    ClickLink(CDlgTemplateLinks::LinkDuplicateSelected);
    const QString copyName = QStringLiteral("Copy of ") + source;
    const QString copyId = StoredTemplates().value(copyName);
    ASSERT_FALSE(copyId.isEmpty());
    EXPECT_NE(copyId, sourceId);
    EXPECT_EQ(StoredFields(copyId), StoredFields(sourceId));
    EXPECT_EQ(SelectedName(), copyName);
    EXPECT_EQ(List().count(), before.size() + 1);

    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 2u);
    // Both prompts, the refused one and the accepted one, carried the same question and buttons.
    for (const auto& record : records) {
        EXPECT_EQ(
            record.text,
            QStringLiteral("Do you want to create a duplicate copy of the selected template?"));
        EXPECT_EQ(record.icon, PromptIcon::Question);
        EXPECT_EQ(record.buttons, PromptButtons::YesNo);
    }
}

TEST_F(TemplatesViewTest, ATemplateTheWalletRefusesToDeleteStaysAndTheUserIsTold)
{
    const QStringList rows = Rows();
    ASSERT_GE(rows.size(), 2);
    const QMap<QString, QString> stored = StoredTemplates();
    const QStringList fields = StoredFields(stored.value(rows[1]));
    // The first write upgrades a wallet made from the template wallet, which changes its
    // tables; the refusal comes after it, so that it is the connection's own.
    m_wallet.AddCategory(QStringLiteral("Travel"));
    // The refusal is set up on the wallet's own connection only after the write above, as its
    // comment explains.
    m_wallet.ExecuteOnOwnConnection(RefusingTemplateDeletes());

    Select(rows[1]);
    // The answers are used in order: Yes confirms the delete, Ok closes the warning that follows,
    // which is records[1].
    m_prompts.answerMessage(PromptAnswer::Yes);
    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkDeleteSelected);

    EXPECT_EQ(StoredTemplates(), stored);
    EXPECT_EQ(StoredFields(stored.value(rows[1])), fields);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(SelectedName(), rows[1]);
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, QStringLiteral("The template could not be deleted. The wallet has "
                                              "not been changed."));
    EXPECT_EQ(records[1].icon, PromptIcon::Warning);
}

TEST_F(TemplatesViewTest, DeleteRefusesATemplateInUseAndAsksBeforeDeletingAnother)
{
    const QStringList rows = Rows();
    ASSERT_GE(rows.size(), 2);
    const QMap<QString, QString> stored = StoredTemplates();
    // The first template is made used by a card, so deleting it must only inform the user.
    UseTemplateInCard(stored.value(rows[0]));

    Select(rows[0]);
    // Three prompts in turn: Ok for the in-use notice, No for the first confirmation, which
    // changes nothing, and Yes later to delete the second template.
    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkDeleteSelected);
    Select(rows[1]);
    m_prompts.answerMessage(PromptAnswer::No);
    ClickLink(CDlgTemplateLinks::LinkDeleteSelected);
    EXPECT_EQ(StoredTemplates(), stored);
    EXPECT_EQ(Rows(), rows);

    m_prompts.answerMessage(PromptAnswer::Yes);
    ClickLink(CDlgTemplateLinks::LinkDeleteSelected);
    EXPECT_FALSE(StoredTemplates().contains(rows[1]));
    EXPECT_TRUE(StoredTemplates().contains(rows[0]));
    EXPECT_FALSE(Rows().contains(rows[1]));
    EXPECT_EQ(Rows().size(), rows.size() - 1);

    // The third record, the accepted confirmation, is counted but its text is not checked.
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, QStringLiteral("This template cannot be deleted because one or "
                                              "more cards are using it."));
    EXPECT_EQ(records[0].icon, PromptIcon::Information);
    EXPECT_EQ(records[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(records[1].text,
              QStringLiteral("Are you sure that you want to permanently delete this template?"));
    EXPECT_EQ(records[1].icon, PromptIcon::Warning);
    EXPECT_EQ(records[1].buttons, PromptButtons::YesNo);
}

TEST_F(TemplatesViewTest, ImportAddsANewTemplateUnderItsOwnIdentifierOnce)
{
    ScopedHarbelDouble harbelDouble;
    // The imported name contains quotes and "%s", which must reach both the stored name and the
    // message unchanged.
    harbelDouble.State().importScripted = true;
    harbelDouble.State().imported =
        DoubleTemplate{kImportedId,
                       u"Gym \"Pro\" %s",
                       115,
                       {DoubleField{2, u"Member", 1}, DoubleField{5, u"Code", 3}}};
    const int before = List().count();

    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkImportFromFile);
    const QString name = QStringLiteral("Gym \"Pro\" %s");
    EXPECT_EQ(StoredTemplates().value(name), FromText(kImportedId));
    EXPECT_EQ(StoredFields(FromText(kImportedId)),
              (QStringList{QStringLiteral("Member"), QStringLiteral("Code")}));
    EXPECT_EQ(List().count(), before + 1);
    EXPECT_EQ(SelectedName(), name);

    // The same identifier again: refused, nothing added.
    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkImportFromFile);
    EXPECT_EQ(List().count(), before + 1);
    // The wallet's count is compared with the list's starting count, which assumes the list showed
    // every stored template.
    EXPECT_EQ(StoredTemplates().size(), before + 1);

    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text,
              QStringLiteral("\"Gym \"Pro\" %s\" was successfully imported into this wallet."));
    EXPECT_EQ(records[0].icon, PromptIcon::Information);
    EXPECT_EQ(records[1].text,
              QStringLiteral("The template you want to import already exists in this wallet."));
    EXPECT_EQ(records[1].icon, PromptIcon::Warning);
}

// Harbel is held until the template it filled is saved and the import announced, and stays
// mapped after (Qt may still hold what it was handed).
TEST_F(TemplatesViewTest, HarbelIsHeldUntilTheImportedTemplateIsSaved)
{
    // Each message notes whether Harbel is loaded then.
    std::vector<bool> loadedAtMessage;
    ObservedUiPrompts prompts(m_prompts, [&loadedAtMessage](const platform::MessagePrompt&) {
        // RTLD_NOLOAD returns a handle only if the library is already loaded and never loads it;
        // dlclose gives back the reference that the probe just took.
        void* const loaded = dlopen(HARBEL_DOUBLE_FOLDER "/libHarbel.so", RTLD_NOW | RTLD_NOLOAD);
        loadedAtMessage.push_back(loaded != nullptr);
        if (loaded != nullptr) {
            dlclose(loaded);
        }
    });
    platform::ScopedService<platform::UiPrompts> probing(prompts);
    // Kept in an optional so that the afterImport callback can destroy the double in the middle of
    // the import; has_value() being false afterwards shows the callback ran.
    std::optional<ScopedHarbelDouble> harbelDouble(std::in_place);
    harbelDouble->State().importScripted = true;
    harbelDouble->State().imported =
        DoubleTemplate{kImportedId, u"Locker", 120, {DoubleField{1, u"Number", 0}}};
    // From the import on, only the program holds the library.
    harbelDouble->State().afterImport = [&harbelDouble] { harbelDouble.reset(); };

    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkImportFromFile);

    EXPECT_FALSE(harbelDouble.has_value());
    EXPECT_EQ(StoredTemplates().value(QStringLiteral("Locker")), FromText(kImportedId));
    // Exactly one message, the import's announcement, was shown, and the library was still loaded
    // at that moment.
    EXPECT_EQ(loadedAtMessage, std::vector<bool>{true});
}

TEST_F(TemplatesViewTest, AnImportedTemplateWithoutIdentifierIsSavedUnderANewOne)
{
    ScopedHarbelDouble harbelDouble;
    harbelDouble.State().importScripted = true;
    harbelDouble.State().imported =
        DoubleTemplate{u"", u"Locker", 120, {DoubleField{1, u"Number", 0}}};
    const QMap<QString, QString> before = StoredTemplates();

    m_prompts.answerMessage(PromptAnswer::Ok);
    ClickLink(CDlgTemplateLinks::LinkImportFromFile);

    const QMap<QString, QString> after = StoredTemplates();
    ASSERT_EQ(after.size(), before.size() + 1);
    const QString id = after.value(QStringLiteral("Locker"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(before.values().contains(id));
    EXPECT_EQ(StoredFields(id), QStringList{QStringLiteral("Number")});
    EXPECT_EQ(SelectedName(), QStringLiteral("Locker"));
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text,
              QStringLiteral("\"Locker\" was successfully imported into this wallet."));
}

TEST_F(TemplatesViewTest, ImportThatBringsNothingChangesNothing)
{
    const QMap<QString, QString> before = StoredTemplates();
    {
        ScopedHarbelDouble harbelDouble;
        ClickLink(CDlgTemplateLinks::LinkImportFromFile);
        // A double with no scripted import is called once and must change nothing, without any
        // prompt.
        EXPECT_EQ(harbelDouble.State().importCalls, 1);
    }
    {
        // With the program folder pointed at an empty temporary folder, both import and export
        // must do nothing and show no prompt.
        QTemporaryDir emptyFolder;
        platform::ProgramFolder folder(emptyFolder.path());
        platform::ScopedService<platform::ProgramFolder> useFolder(folder);
        ClickLink(CDlgTemplateLinks::LinkImportFromFile);
        ClickLink(CDlgTemplateLinks::LinkExportToFile);
    }
    EXPECT_EQ(StoredTemplates(), before);
    EXPECT_EQ(List().count(), before.size());
    EXPECT_TRUE(m_prompts.records().empty());
}

TEST_F(TemplatesViewTest, ExportHandsHarbelTheSelectedTemplateWithItsFields)
{
    ScopedHarbelDouble harbelDouble;
    const QString name = Rows().first();
    const QString id = StoredTemplates().value(name);
    Select(name);

    ClickLink(CDlgTemplateLinks::LinkExportToFile);
    // Exporting twice records two templates, and each must carry the selected template's
    // identifier, name and fields in their stored order.
    ClickLink(CDlgTemplateLinks::LinkExportToFile);

    const auto& exported = harbelDouble.State().exported;
    ASSERT_EQ(exported.size(), 2u);
    for (const DoubleTemplate& templ : exported) {
        EXPECT_EQ(QString::fromStdU16String(templ.templateId), id);
        EXPECT_EQ(QString::fromStdU16String(templ.name), name);
        QStringList fields;
        for (const DoubleField& field : templ.fields) {
            fields << QString::fromStdU16String(field.name);
        }
        EXPECT_EQ(fields, StoredFields(id));
    }
}

} // namespace
