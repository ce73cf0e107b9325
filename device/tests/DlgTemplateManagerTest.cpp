#include "DlgTemplateManager.h"

#include "DeviceCommandIds.h"
#include "DeviceTestSupport.h"
#include "brennic/ObjectLists.h"
#include "walletui/DlgTemplate.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WalletText.h"

#include <QPushButton>

namespace {

class DlgTemplateManagerTest : public DeviceProgramTest
{
protected:
    void SetUp() override
    {
        CTemplateList templates;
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
        m_app = std::make_unique<CVessikApp>(Profile("qvga"));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
    }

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
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    Button(dialog, DlgTemplateManagerControl::Delete)->click();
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
}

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
    ASSERT_EQ(CurrentWallet()->Load(&source, 0), 1);
    EXPECT_EQ(copy->GetIconId(), source.GetIconId());
    EXPECT_EQ(copy->GetFields()->GetCount(), source.GetFields()->GetCount());
}

TEST_F(DlgTemplateManagerTest, ACancelledNewTemplateLeavesNoRowAndNoTemplate)
{
    CDlgTemplateManager dialog(m_app->MainFrame());
    m_dialogs.ThenCancel<CDlgTemplate>();
    Button(dialog, DlgTemplateManagerControl::New)->click();
    EXPECT_EQ(dialog.List().count(), m_count);
    EXPECT_EQ(StoredNames().size(), m_count);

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
    m_dialogs.ThenCancel<CDlgTemplateManager>();
    m_app->MainFrame()->OnCommand(DeviceCommand::ManageTemplates);
    EXPECT_EQ(m_dialogs.Shown().last(), QStringLiteral("CDlgTemplateManager"));
}

} // namespace
