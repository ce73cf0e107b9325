/*
 * A dialog for listing a wallet's templates and creating, editing, deleting and copying them. The
 * templates load into an owned CTemplateList whose entries the list control's rows point at. Each
 * button handler works on the selected row and runs the editing or storage step through helpers
 * that deal with the user. It then inserts a new row for the template or removes the old one.
 * Edit, Delete and Copy are enabled only while a template is selected, and the list and buttons
 * are laid out side by side under the dialog header on every resize.
 */
#include "DlgTemplateManager.h"

#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/UiPrompts.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogHeader.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WriteFailure.h"

#include <QPushButton>
#include <QTimer>

namespace {

// String ids of the delete question, the in-use notice and the copy question.
constexpr int kDeleteQuestion = 129;
constexpr int kInUse = 130;
constexpr int kCopyQuestion = 131;

// Returns the user's answer; the caption is always the program title.
platform::PromptAnswer Ask(QWidget* owner, const QString& text, platform::PromptIcon icon,
                           platform::PromptButtons buttons)
{
    return platform::UiPrompts::current().message(
        platform::MessagePrompt{.text = text,
                                .caption = LoadResString(kProgramTitleString),
                                .icon = icon,
                                .buttons = buttons,
                                .owner = owner});
}

QPushButton* MakeButton(int id, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    // Not auto-default, so a focused button does not become the dialog's default for Enter.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDlgTemplateManager::CDlgTemplateManager(QWidget* parent)
    : QDialog(parent), m_list(new CTemplatesListCtrl(this)),
      m_templates(std::make_unique<CTemplateList>()),
      m_new(MakeButton(DlgTemplateManagerControl::New, QStringLiteral("New..."), this)),
      m_edit(MakeButton(DlgTemplateManagerControl::Edit, QStringLiteral("Edit..."), this)),
      m_delete(MakeButton(DlgTemplateManagerControl::Delete, QStringLiteral("Delete"), this)),
      m_copy(MakeButton(DlgTemplateManagerControl::Copy, QStringLiteral("Copy"), this))
{
    setWindowTitle(QStringLiteral("Manage Templates"));
    SetControlId(m_list, DlgTemplateManagerControl::List);
    connect(m_new, &QPushButton::clicked, this, &CDlgTemplateManager::OnNewTemplate);
    connect(m_edit, &QPushButton::clicked, this, &CDlgTemplateManager::OnEditTemplate);
    connect(m_delete, &QPushButton::clicked, this, &CDlgTemplateManager::OnDeleteTemplate);
    connect(m_copy, &QPushButton::clicked, this, &CDlgTemplateManager::OnCopyTemplate);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &CDlgTemplateManager::OnItemChangedTemplateList);
    // Loads the templates before the first show; with a parent, the dialog then takes its window's
    // whole geometry.
    OnInitDialog();
    if (parent != nullptr) {
        setGeometry(parent->window()->geometry());
    }
}

CDlgTemplateManager::~CDlgTemplateManager()
{
    // The rows point into the list's templates.
    m_list->clear();
}

void CDlgTemplateManager::OnInitDialog()
{
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    m_list->setFont(CurrentAppFonts().normal);
    SizeButtonsToCaptions({m_new, m_edit, m_delete, m_copy});
    CDataLayer* wallet = CurrentWallet();
    if (wallet != nullptr) {
        // Only a Load result of 1 counts as success; a zero timer makes the rejection take effect
        // once the event loop runs, not inside the constructor.
        if (!ReadForUser(*wallet, this, [&] { return wallet->Load(m_templates.get()) == 1; })) {
            // The templates are never shown as none: without them there is nothing to manage.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        m_list->SetTemplateList(m_templates.get());
        m_list->InitList();
    }
    // With no wallet the list stays empty and unbound; AddRow binds it when the first template is
    // added.
    ClearSelection();
}

void CDlgTemplateManager::ClearSelection()
{
    // No row is selected until the user picks one.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    OnItemChangedTemplateList();
}

void CDlgTemplateManager::paintEvent(QPaintEvent* /*event*/)
{
    DrawDialogHeader(*this, HeaderStyle::Window, 0);
}

void CDlgTemplateManager::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int top = DialogHeaderHeight(*this);
    StretchControlBeside(*this, DlgTemplateManagerControl::List, DlgTemplateManagerControl::New,
                         top, true);
    PlaceControlNextTo(*this, DlgTemplateManagerControl::New, DlgTemplateManagerControl::Edit);
    PlaceControlNextTo(*this, DlgTemplateManagerControl::Edit, DlgTemplateManagerControl::Delete);
    PlaceControlNextTo(*this, DlgTemplateManagerControl::Delete, DlgTemplateManagerControl::Copy);
}

void CDlgTemplateManager::OnItemChangedTemplateList()
{
    // The three buttons follow one check, so they are always enabled or disabled together.
    const bool selected = m_list->GetSelectedTemplate() != nullptr;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_copy->setEnabled(selected);
}

void CDlgTemplateManager::AddRow(CTemplate* templ)
{
    // A 0 from AddTemplate means the list did not take the template, so it is freed here.
    if (m_templates->AddTemplate(templ) == 0) {
        CTemplateList::DeleteTemplate(templ);
        return;
    }
    // Binds the list on the first addition when OnInitDialog had no wallet to load from.
    if (m_list->GetTemplateList() == nullptr) {
        m_list->SetTemplateList(m_templates.get());
        m_list->InitList();
    }
    m_list->SetPreselected(templ);
    m_list->InsertTemplate(templ);
    m_list->setFocus();
}

void CDlgTemplateManager::RemoveSelectedRow()
{
    // Deleting the item removes only the row; m_templates is not touched here.
    delete m_list->currentItem();
    // The list would make a neighbour of the removed row current; nothing is selected instead.
    ClearSelection();
    m_list->setFocus();
}

void CDlgTemplateManager::OnNewTemplate()
{
    // A null template is a silent no-op.
    CTemplate* templ = CTemplateList::NewTemplate();
    if (templ == nullptr) {
        return;
    }
    // A cancelled new template was never added to the list, so it is freed here.
    if (!EditTemplate(*templ, this)) {
        CTemplateList::DeleteTemplate(templ);
        return;
    }
    AddRow(templ);
}

void CDlgTemplateManager::OnEditTemplate()
{
    CTemplate* selected = m_list->GetSelectedTemplate();
    // The fields are loaded before editing; a failed load or a cancelled edit leaves the row as it
    // was.
    if (selected == nullptr || !LoadTemplateFields(*selected, this)) {
        return;
    }
    if (!EditTemplate(*selected, this)) {
        return;
    }
    // The old row is replaced by a fresh one for the same template, so the row shows the edited
    // fields.
    delete m_list->currentItem();
    m_list->SetPreselected(selected);
    m_list->InsertTemplate(selected);
    m_list->setFocus();
}

void CDlgTemplateManager::OnDeleteTemplate()
{
    CTemplate* selected = m_list->GetSelectedTemplate();
    CDataLayer* wallet = CurrentWallet();
    if (selected == nullptr || wallet == nullptr) {
        return;
    }
    // No answer means the check failed and the delete ends; a template in use is only reported,
    // never deleted.
    const std::optional<bool> inUse = ReadTemplateInUse(*selected, this);
    if (!inUse) {
        return;
    }
    if (*inUse) {
        Ask(this, LoadResString(kInUse), platform::PromptIcon::Information,
            platform::PromptButtons::Ok);
        return;
    }
    if (Ask(this, LoadResString(kDeleteQuestion), platform::PromptIcon::Warning,
            platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes) {
        return;
    }
    // The row goes only after the wallet confirms the delete with 1;
    // RefusedWriteText::TemplateNotDeleted is the text given to WriteForUser for a refusal.
    if (!WriteForUser(
            *wallet, this, [&] { return wallet->DeleteTemplate(selected->GetTemplateId()) == 1; },
            RefusedWriteText::TemplateNotDeleted)) {
        return;
    }
    RemoveSelectedRow();
}

void CDlgTemplateManager::OnCopyTemplate()
{
    CTemplate* selected = m_list->GetSelectedTemplate();
    if (selected == nullptr || !LoadTemplateFields(*selected, this)) {
        return;
    }
    if (Ask(this, LoadResString(kCopyQuestion), platform::PromptIcon::Question,
            platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes) {
        return;
    }
    // The copy is owned until release hands it to AddRow, which either keeps it in the list or
    // frees it.
    if (OwnedTemplate copy = SaveTemplateCopy(*selected, this)) {
        AddRow(copy.release());
    }
}
