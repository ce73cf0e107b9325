/*
 * Tests the template manager dialog on a wallet that holds at least two templates, with a saved
 * card referring to the first one. The fixture loads the template list and keeps the first
 * template as the used one and the second as the unused one. It saves a card pointing at the used
 * template, starts the program on the wallet, and records the program's engine connection so a
 * test can later change how that connection behaves. Tests drive the dialog through its list and
 * buttons, and queue answers to prompts and nested dialogs on m_prompts and m_dialogs before each
 * click. They then check both the rows shown and what the wallet stores.
 */
#include "DlgTemplateManager.h"

#include "DeviceTestSupport.h"
#include "brennic/ObjectLists.h"
#include "walletui/CommandIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DlgTemplate.h"
#include "walletui/DpiScaling.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WalletText.h"
#include "walletui/testing/OwnConnection.h"
#include "walletui/testing/RefusedWrites.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

namespace {

class DlgTemplateManagerTest : public DeviceProgramTest
{
protected:
    // The card is saved before the program starts, so the first template is already in use when
    // the dialog reads the wallet. m_count is the number of rows the tests expect an untouched
    // dialog to list.
    void SetUp() override
    {
        CTemplateList templates;
        // Any nonzero result from Load is accepted as a read here. The list needs at least two
        // templates so that the used and the unused template are different ones.
        ASSERT_NE(m_wallet.layer.Load(&templates), 0);
        ASSERT_GT(templates.GetCount(), 1);
        m_used = FromText(templates.GetTemplate(0)->GetTemplateId());
        m_usedName = FromText(templates.GetTemplate(0)->GetName());
        m_unused = FromText(templates.GetTemplate(1)->GetTemplateId());
        m_unusedName = FromText(templates.GetTemplate(1)->GetName());
        CCard card;
        card.SetName(u"Hotel");
        card.SetCategoryId(m_wallet.AddCategory(QStringLiteral("Travel")));
        card.SetTemplateId(ToText(m_used));
        ASSERT_EQ(m_wallet.layer.Save(&card), 1);
        m_count = templates.GetCount();
        // Screen() is virtual and is called from SetUp rather than from a constructor, so the
        // layout subclass's override is the one that picks the profile.
        m_app = std::make_unique<CVessikApp>(Profile(Screen()));
        // The watch is created before the program starts, so Last() returns the connection the
        // program opened. The refusal test later reconfigures that connection.
        const testsupport::EngineConnectionWatch watch;
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        m_programConnection = watch.Last();
    }

    // Defaults to the qvga profile; DlgTemplateManagerLayoutTest returns its test parameter
    // instead.
    virtual const char* Screen() const { return "qvga"; }

    // Reads the template names back from the program's current wallet rather than from the
    // dialog's list, so a check sees what was stored and not just what is shown.
    QStringList StoredNames()
    {
        CTemplateList templates;
        EXPECT_EQ(CurrentWallet()->Load(&templates), 1);
        QStringList names;
        for (int i = 0; i < templates.GetCount(); ++i) {
            names << FromText(templates.GetTemplate(i)->GetName());
        }
        return names;
    }

    // Selects the single row whose text equals the name exactly; a missing or repeated name fails
    // the test instead of selecting some other row. An ASSERT in this void helper only returns
    // from the helper, and the calling test goes on.
    static void Select(CDlgTemplateManager& dialog, const QString& name)
    {
        const QList<QListWidgetItem*> rows = dialog.List().findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        dialog.List().setCurrentItem(rows.front());
    }

    static QPushButton* Button(CDlgTemplateManager& dialog, int id)
    {
        return FindControl<QPushButton>(&dialog, id);
    }

    TestWalletFile m_wallet;
    QString m_used;
    QString m_usedName;
    QString m_unused;
    QString m_unusedName;
    int m_count = 0;
    std::unique_ptr<CVessikApp> m_app;
    // Opaque handle of the program's engine connection, passed to ExecuteOnConnection.
    void* m_programConnection = nullptr;
};

TEST_F(DlgTemplateManagerTest, ATemplateInUseIsNotDeletedAndAnUnusedOneAfterTheQuestion)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    EXPECT_EQ(dialog.geometry(), m_app->MainFrame()->geometry());
    EXPECT_EQ(dialog.List().count(), m_count);
    // Nothing selected: Edit, Delete and Copy are greyed.
    for (const int id : {DlgTemplateManagerControl::Edit, DlgTemplateManagerControl::Delete,
                         DlgTemplateManagerControl::Copy}) {
        EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
    }
    Select(dialog, m_usedName);
    EXPECT_TRUE(Button(dialog, DlgTemplateManagerControl::Delete)->isEnabled());
    // Answers are queued before the click because the prompt appears inside the click handler.
    // This Ok closes the notice for the in-use template.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    Button(dialog, DlgTemplateManagerControl::Delete)->click();
    // records() keeps every prompt shown so far. The notice is one, the question answered No makes
    // two, and the question answered Yes makes three, hence index 2 below.
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, QStringLiteral("This template is in use."));
    EXPECT_EQ(dialog.List().count(), m_count);

    Select(dialog, m_unusedName);
    m_prompts.answerMessage(platform::PromptAnswer::No);
    Button(dialog, DlgTemplateManagerControl::Delete)->click();
    EXPECT_TRUE(StoredNames().contains(m_unusedName));
    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    Button(dialog, DlgTemplateManagerControl::Delete)->click();
    ASSERT_EQ(m_prompts.records().size(), 3u);
    EXPECT_EQ(m_prompts.records()[2].text,
              QStringLiteral("Are you sure that you want to permanently delete this template?"));
    EXPECT_FALSE(StoredNames().contains(m_unusedName));
    EXPECT_EQ(dialog.List().count(), m_count - 1);
    // No other row takes the deleted one's place.
    EXPECT_EQ(dialog.List().GetSelectedTemplate(), nullptr);
    for (const int id : {DlgTemplateManagerControl::Edit, DlgTemplateManagerControl::Delete,
                         DlgTemplateManagerControl::Copy}) {
        EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
    }
}

// The Yes answers the delete question and the Ok closes the warning that follows, so exactly two
// prompts are recorded, and the refused template stays selected in the list.
TEST_F(DlgTemplateManagerTest, ATemplateTheWalletRefusesToDeleteStaysAndTheUserIsTold)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    // From here on, the program's own connection rejects template deletes, while the test's
    // StoredNames still reads the wallet.
    ExecuteOnConnection(m_programConnection, RefusingTemplateDeletes());
    Select(dialog, m_unusedName);
    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    m_prompts.answerMessage(platform::PromptAnswer::Ok);

    Button(dialog, DlgTemplateManagerControl::Delete)->click();

    EXPECT_TRUE(StoredNames().contains(m_unusedName));
    EXPECT_EQ(dialog.List().count(), m_count);
    ASSERT_NE(dialog.List().GetSelectedTemplate(), nullptr);
    EXPECT_EQ(FromText(dialog.List().GetSelectedTemplate()->GetName()), m_unusedName);
    ASSERT_EQ(m_prompts.records().size(), 2u);
    EXPECT_EQ(m_prompts.records()[1].text, QStringLiteral("The template could not be deleted. The "
                                                          "wallet has not been changed."));
    EXPECT_EQ(m_prompts.records()[1].icon, platform::PromptIcon::Warning);
}

// Runs the layout test once per screen profile given as the parameter. Because SetUp reads
// Screen(), each instance starts the program on that screen.
class DlgTemplateManagerLayoutTest : public DlgTemplateManagerTest,
                                     public testing::WithParamInterface<const char*>
{
protected:
    const char* Screen() const override { return GetParam(); }
};

TEST_P(DlgTemplateManagerLayoutTest, ButtonsFitTheirCaptionsAndTheListShowsWholeNames)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    // Showing the dialog and processing events lets its layout settle, so widths and positions are
    // final before they are measured.
    dialog.show();
    QApplication::processEvents();
    CTemplatesListCtrl& list = dialog.List();
    const QPushButton* newButton = Button(dialog, DlgTemplateManagerControl::New);
    const int gap = DeviceLayoutGap();
    // The list, the button column and three gaps fill the client width. For example, with a client
    // width of 240, a gap of 4 and buttons 70 wide, the list must be 240 - 70 - 12 = 158 wide.
    EXPECT_EQ(list.width(), DialogClientRect(dialog).width() - newButton->width() - 3 * gap);
    int widestCaption = 0;
    for (const int id : {DlgTemplateManagerControl::New, DlgTemplateManagerControl::Edit,
                         DlgTemplateManagerControl::Delete, DlgTemplateManagerControl::Copy}) {
        const QPushButton* button = Button(dialog, id);
        widestCaption =
            std::max(widestCaption, button->fontMetrics().horizontalAdvance(button->text()));
        EXPECT_EQ(button->size(), newButton->size()) << id;
        // geometry().right() is the list's last pixel column, so +1 is the first column past it
        // and the buttons start one gap further right.
        EXPECT_EQ(button->x(), list.geometry().right() + 1 + gap) << id;
    }
    // As wide as the longest caption needs and no wider.
    EXPECT_GT(newButton->width(), widestCaption);
    // The button may exceed the widest caption by at most ScaleX(8) on each side.
    EXPECT_LE(newButton->width(), widestCaption + 2 * ScaleX(8));
    // The one column spans the list and every name fits it: nothing to scroll sideways.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    for (int row = 0; row < list.count(); ++row) {
        // Each row spans the whole viewport, so the list has one column and no row is clipped.
        EXPECT_EQ(list.visualItemRect(list.item(row)).width(), list.viewport()->width())
            << list.item(row)->text().toStdString();
    }
}

// The same layout checks run on the qvga and vga screens.
INSTANTIATE_TEST_SUITE_P(Screens, DlgTemplateManagerLayoutTest, testing::Values("qvga", "vga"));

TEST_F(DlgTemplateManagerTest, CopyAddsASelectedRowNamedCopyOf)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    Select(dialog, m_usedName);
    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    Button(dialog, DlgTemplateManagerControl::Copy)->click();
    const QString copyName = QStringLiteral("Copy of ") + m_usedName;
    EXPECT_TRUE(StoredNames().contains(copyName));
    ASSERT_NE(dialog.List().currentItem(), nullptr);
    EXPECT_EQ(dialog.List().currentItem()->text(), copyName);
    EXPECT_EQ(dialog.List().count(), m_count + 1);
    CTemplate* copy = dialog.List().GetSelectedTemplate();
    ASSERT_NE(copy, nullptr);
    CTemplate source;
    source.SetTemplateId(ToText(m_used));
    // The original is loaded fresh by its id, and the copy held by the list must match it in icon
    // and in number of fields.
    ASSERT_EQ(CurrentWallet()->Load(&source, 0), 1);
    EXPECT_EQ(copy->GetIconId(), source.GetIconId());
    EXPECT_EQ(copy->GetFields()->GetCount(), source.GetFields()->GetCount());
}

TEST_F(DlgTemplateManagerTest, ACancelledNewTemplateLeavesNoRowAndNoTemplate)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    // ThenCancel is queued before the click that opens the editor, so the editor is cancelled as
    // soon as it appears.
    m_dialogs.ThenCancel<CDlgTemplate>();
    Button(dialog, DlgTemplateManagerControl::New)->click();
    EXPECT_EQ(dialog.List().count(), m_count);
    EXPECT_EQ(StoredNames().size(), m_count);

    // The second editor is given a name and closed with Done; the stored list and the selected row
    // must then both show that name.
    m_dialogs.Then<CDlgTemplate>([](CDlgTemplate& editor) {
        FindControl<QLineEdit>(&editor, DlgTemplateControl::DeviceNameEdit)
            ->setText(QStringLiteral("Locker"));
        PressDone(editor);
    });
    Button(dialog, DlgTemplateManagerControl::New)->click();
    EXPECT_TRUE(StoredNames().contains(QStringLiteral("Locker")));
    EXPECT_EQ(dialog.List().currentItem()->text(), QStringLiteral("Locker"));
}

TEST_F(DlgTemplateManagerTest, TheManageTemplatesCommandRunsTheManager)
{
    // The manager is cancelled at once so the command returns. Shown() records the class names of
    // the dialogs opened, with the manager as the last one.
    m_dialogs.ThenCancel<CDlgTemplateManager>();
    m_app->MainFrame()->OnCommand(DeviceCommand::ManageTemplates);
    EXPECT_EQ(m_dialogs.Shown().last(), QStringLiteral("CDlgTemplateManager"));
}

} // namespace
