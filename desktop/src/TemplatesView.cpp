/*
 * Shows the current wallet's templates in an icon list and runs the template tasks on them. The
 * view owns a CTemplateList loaded from the wallet when the view is built, and the list control
 * shows pointers into that list. A newly saved template is therefore handed to the list before its
 * row is inserted. Each task starts from the selected template, loads its fields where it needs
 * them, asks through the platform prompts, then calls the walletui task helpers. Rows change only
 * after a helper reports success. The caption is painted at the top and the list is placed below
 * it on each resize.
 */
#include "TemplatesView.h"

#include "HarbelLibrary.h"
#include "PaneCaption.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/UiPrompts.h"
#include "walletui/ControlIds.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

namespace {

// Identifiers of strings read through LoadResString.
constexpr int kCaptionTemplates = 146;
constexpr int kAskDelete = 129;
constexpr int kTemplateInUse = 130;
constexpr int kAskDuplicate = 152;
constexpr int kAlreadyInWallet = 157;
constexpr int kImported = 175;

platform::PromptAnswer Ask(QWidget* owner, const QString& text, platform::PromptIcon icon,
                           platform::PromptButtons buttons)
{
    platform::MessagePrompt prompt;
    prompt.text = text;
    prompt.icon = icon;
    prompt.buttons = buttons;
    prompt.owner = owner;
    return platform::UiPrompts::current().message(prompt);
}

void Tell(QWidget* owner, const QString& text, platform::PromptIcon icon)
{
    Ask(owner, text, icon, platform::PromptButtons::Ok);
}

bool AskYesNo(QWidget* owner, int stringId, platform::PromptIcon icon)
{
    // Only an explicit Yes counts; any other answer is taken as no.
    return Ask(owner, LoadResString(stringId), icon, platform::PromptButtons::YesNo) ==
           platform::PromptAnswer::Yes;
}

// Whether the wallet holds a template with this template's identifier.
bool WalletHolds(CDataLayer& wallet, const CTemplate& templ)
{
    // A fresh template carrying only the identifier is loaded, and any result other than 1 counts
    // as not held.
    CTemplate stored;
    stored.SetTemplateId(templ.GetTemplateId());
    return wallet.Load(&stored, 1) == 1;
}

} // namespace

CTemplatesView::CTemplatesView(QWidget* parent)
    : QWidget(parent), m_templates(std::make_unique<CTemplateList>()), m_list(this),
      m_caption(LoadResString(kCaptionTemplates))
{
    SetControlId(&m_list, TemplatesViewControl::List);
    m_list.setViewMode(QListView::IconMode);
    m_list.setFrameShape(QFrame::StyledPanel);
    m_list.setFocusPolicy(Qt::StrongFocus);
    // A double-click on an item opens the editor, just as EditSelected does.
    connect(&m_list, &QListWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    OnInitialUpdate();
}

CTemplatesView::~CTemplatesView() = default;

void CTemplatesView::OnInitialUpdate()
{
    CDataLayer* wallet = CurrentWallet();
    // With no wallet or a failed read, the view keeps an empty list and never hands it to the
    // control, so no rows show.
    if (wallet == nullptr ||
        !ReadForUser(*wallet, this, [&] { return wallet->Load(m_templates.get()) == 1; })) {
        m_templates = std::make_unique<CTemplateList>();
        return;
    }
    m_list.SetTemplateList(m_templates.get());
    m_list.InitList();
}

bool CTemplatesView::HasSelection() const
{
    return m_list.GetSelectedTemplate() != nullptr;
}

CTemplate* CTemplatesView::LoadSelected()
{
    CTemplate* selected = m_list.GetSelectedTemplate();
    // If the fields cannot be loaded, the caller gets null and its task stops without a message
    // from this view.
    return selected != nullptr && LoadTemplateFields(*selected, this) ? selected : nullptr;
}

void CTemplatesView::ShowSaved(OwnedTemplate templ)
{
    CTemplate* shown = templ.get();
    // A result of 0 means the list did not take the template; it is then freed when templ goes. It
    // is released only once the list holds it, so it never has two owners.
    if (m_templates->AddTemplate(shown) == 0) {
        return;
    }
    templ.release();
    m_list.SetPreselected(shown);
    m_list.InsertTemplate(shown);
    m_list.setFocus();
}

void CTemplatesView::RemoveSelectedRow()
{
    const QList<QListWidgetItem*> selected = m_list.selectedItems();
    if (!selected.isEmpty()) {
        // takeItem detaches the row, and deleting it frees only the item; the template stays in
        // m_templates.
        delete m_list.takeItem(m_list.row(selected.front()));
    }
}

void CTemplatesView::NewTemplate()
{
    OwnedTemplate templ(CTemplateList::NewTemplate());
    // Only a template the editor reports as saved joins the list; otherwise templ frees it here.
    if (templ != nullptr && EditTemplate(*templ, this)) {
        ShowSaved(std::move(templ));
    }
}

void CTemplatesView::EditSelected()
{
    CTemplate* selected = LoadSelected();
    if (selected == nullptr || !EditTemplate(*selected, this)) {
        return;
    }
    // The old row is removed and the template reinserted, so its row follows the edited fields.
    RemoveSelectedRow();
    m_list.SetPreselected(selected);
    m_list.InsertTemplate(selected);
    m_list.setFocus();
}

void CTemplatesView::DuplicateSelected()
{
    CTemplate* source = LoadSelected();
    if (source == nullptr || !AskYesNo(this, kAskDuplicate, platform::PromptIcon::Question)) {
        return;
    }
    // A null copy means nothing was saved, and the list is left unchanged.
    if (OwnedTemplate copy = SaveTemplateCopy(*source, this)) {
        ShowSaved(std::move(copy));
    }
}

void CTemplatesView::DeleteSelected()
{
    CTemplate* selected = m_list.GetSelectedTemplate();
    CDataLayer* wallet = CurrentWallet();
    if (selected == nullptr || wallet == nullptr) {
        return;
    }
    // An empty optional means the read failed, and the task ends there.
    const std::optional<bool> inUse = ReadTemplateInUse(*selected, this);
    if (!inUse) {
        return;
    }
    if (*inUse) {
        Tell(this, LoadResString(kTemplateInUse), platform::PromptIcon::Information);
        return;
    }
    if (!AskYesNo(this, kAskDelete, platform::PromptIcon::Warning)) {
        return;
    }
    // The delete counts as done only when DeleteTemplate returns 1; the refused-write text is
    // passed to WriteForUser.
    if (!WriteForUser(
            *wallet, this, [&] { return wallet->DeleteTemplate(selected->GetTemplateId()) == 1; },
            RefusedWriteText::TemplateNotDeleted)) {
        return;
    }
    // The template object stays in the view's list until the view goes.
    RemoveSelectedRow();
    m_list.setFocus();
}

void CTemplatesView::ImportFromFile()
{
    CDataLayer* wallet = CurrentWallet();
    // The library stays loaded until the imported template is saved and announced.
    const harbel::TemplateImport import;
    OwnedTemplate imported(CTemplateList::NewTemplate());
    // A Run result of 0 means nothing was read, and the blank template is freed.
    if (wallet == nullptr || imported == nullptr || import.Run(*imported) == 0) {
        return;
    }
    // The identifier is checked before saving, so an import never replaces a template already in
    // the wallet.
    if (WalletHolds(*wallet, *imported)) {
        Tell(this, LoadResString(kAlreadyInWallet), platform::PromptIcon::Warning);
        return;
    }
    if (!SaveImportedTemplate(*imported, this)) {
        return;
    }
    // The name is copied before the move, since imported is empty afterwards.
    const QString name = FromText(imported->GetName());
    ShowSaved(std::move(imported));
    QString text = LoadResString(kImported);
    // QString::replace puts the name at every "%s" in the string.
    Tell(this, text.replace(QLatin1String("%s"), name), platform::PromptIcon::Information);
    m_list.setFocus();
}

void CTemplatesView::ExportToFile()
{
    if (CTemplate* selected = LoadSelected()) {
        harbel::ExportTemplate(*selected);
    }
}

void CTemplatesView::paintEvent(QPaintEvent*)
{
    PaintPaneCaption(*this, m_caption);
}

void CTemplatesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list is placed again below the caption after each resize, and update repaints the
    // caption at the new size.
    PlaceBelowPaneCaption(*this, m_list);
    update();
}
