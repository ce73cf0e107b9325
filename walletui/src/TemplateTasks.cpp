/*
 * Carries out the user's template tasks against the current wallet, and each task does nothing
 * without one. Reads go through ReadForUser and writes through WriteForUser, so they share the
 * busy retries and failure messages. TemplateContent snapshots what the editor can change, so an
 * edit that changed nothing is not written back. New and imported templates are written through
 * one helper that picks the wallet call.
 */
#include "walletui/TemplateTasks.h"

#include "DialogSupport.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "walletui/DlgTemplate.h"
#include "walletui/DlgTemplates.h"
#include "walletui/Edition.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

#include <vector>

namespace {

// What the editor can change in a template: its name, icon and fields.
struct TemplateContent
{
    struct Field
    {
        int id;
        int order;
        QString name;
        int type;

        // Fields compare member by member, so a changed id, position, name or type each counts as
        // a change.
        bool operator==(const Field&) const = default;
    };
    QString name;
    int iconId;
    QString iconPath;
    std::vector<Field> fields;

    // Equal only when name, icon id, icon path and every field in list order match, so a reordered
    // field list counts as a change.
    bool operator==(const TemplateContent&) const = default;
};

// Copies the header and each field by list position; GetFields is dereferenced without a check.
TemplateContent ContentOf(const CTemplate& templ)
{
    TemplateContent content{
        FromText(templ.GetName()), templ.GetIconId(), FromText(templ.GetIconPath()), {}};
    const CFieldList* fields = templ.GetFields();
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        content.fields.push_back({field->GetId(), field->GetOrder(), FromText(field->GetName()),
                                  static_cast<int>(field->GetFieldType())});
    }
    return content;
}

// A template with a null or empty identifier is treated as new rather than stored.
bool IsStored(const CTemplate& templ)
{
    return templ.GetTemplateId() != nullptr && templ.GetTemplateId()[0] != u'\0';
}

// Writes the template with the write, as WriteForUser writes; false after telling the user why
// the wallet refused it.
bool SaveNewTemplate(CDataLayer& wallet, CTemplate& templ, QWidget* parent,
                     int (CDataLayer::*write)(CTemplate*))
{
    // Passing the wallet call as a member pointer lets Save and InsertTemplate share one write
    // path and its refused-write text.
    return WriteForUser(
        wallet, parent, [&] { return (wallet.*write)(&templ) == 1; },
        RefusedWriteText::TemplateNotSaved);
}

} // namespace

void TemplateDeleter::operator()(CTemplate* templ) const
{
    CTemplateList::DeleteTemplate(templ);
}

bool LoadTemplateFields(CTemplate& templ, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    // The reset sits inside the step, so a retry after a busy wallet also starts from an empty
    // field list.
    return ReadForUser(*wallet, parent, [&] {
        // A load appends the fields: those of an earlier load go first.
        templ.GetFields()->Reset();
        return wallet->Load(&templ, 0) == 1;
    });
}

bool EditTemplate(CTemplate& templ, QWidget* parent)
{
    // The icon is set on the template while the dialog runs, so the content is taken first.
    const TemplateContent before = ContentOf(templ);
    CDlgTemplate dialog(templ, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // An unchanged template is not written back: nothing could be gained, and a template
    // that loaded short would lose the values of the fields it missed.
    if (IsStored(templ) && ContentOf(templ) == before) {
        return true;
    }
    // A wallet closed while the dialog ran leaves the edit unwritten and returns false.
    CDataLayer* wallet = CurrentWallet();
    return wallet != nullptr &&
           WriteForUser(*wallet, parent, [&] { return wallet->Save(&templ) == 1; });
}

bool ChooseTemplate(QString* templateId, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    // The list is declared before the wallet check so that it outlives the dialog, which is handed
    // pointers into it.
    CTemplateList templates;
    if (wallet == nullptr ||
        !ReadForUser(*wallet, parent, [&] { return wallet->Load(&templates) == 1; })) {
        return false;
    }
    CTemplate* preselected = nullptr;
    // With an identifier to preselect, the first template whose identifier matches is handed to
    // the dialog; with no match, nothing is preselected.
    if (templateId != nullptr && !templateId->isEmpty()) {
        for (int index = 0; index < templates.GetCount() && preselected == nullptr; ++index) {
            CTemplate* templ = templates.GetTemplate(index);
            if (FromText(templ->GetTemplateId()) == *templateId) {
                preselected = templ;
            }
        }
    }
    CDlgTemplates dialog(templates, preselected, parent);
    // Cancel, no chosen template or no place to write the identifier all return false, and
    // templateId then keeps its old value.
    if (dialog.exec() != QDialog::Accepted || dialog.GetResult() == nullptr ||
        templateId == nullptr) {
        return false;
    }
    *templateId = FromText(dialog.GetResult()->GetTemplateId());
    return true;
}

void CopyTemplate(const CTemplate& source, CTemplate& target, bool sameName)
{
    const QString name = FromText(source.GetName());
    // With sameName false, the source name is filled into the edition's copy-of text rather than
    // used as it stands.
    const QString targetName = sameName ? name : FormatResString(EditionText::CopyOf(), name);
    target.SetName(ToText(targetName));
    target.SetIconId(source.GetIconId());
    target.SetIconPath(source.GetIconPath());
    source.GetFields()->CopyTo(target.GetFields(), 0);
}

OwnedTemplate SaveTemplateCopy(const CTemplate& source, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    // The copy is released when null is returned on an early exit or after a refused save.
    OwnedTemplate copy(CTemplateList::NewTemplate());
    if (wallet == nullptr || copy == nullptr) {
        return nullptr;
    }
    CopyTemplate(source, *copy, false);
    if (!SaveNewTemplate(*wallet, *copy, parent, &CDataLayer::Save)) {
        return nullptr;
    }
    return copy;
}

bool SaveImportedTemplate(CTemplate& imported, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    // An imported template keeps its identifier; one that came without gets a new one.
    int (CDataLayer::*write)(CTemplate*) = &CDataLayer::Save;
    if (IsStored(imported)) {
        write = &CDataLayer::InsertTemplate;
    }
    return SaveNewTemplate(*wallet, imported, parent, write);
}

std::optional<bool> ReadTemplateInUse(const CTemplate& templ, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return std::nullopt;
    }
    int inUse = 1;
    if (!ReadForUser(*wallet, parent, [&] {
            inUse = wallet->IsTemplateInUse(templ.GetTemplateId());
            // Success is judged by the layer's last failure, not by the returned value, which is
            // kept in inUse.
            return wallet->GetLastFailure() == CDataLayer::FailureNone;
        })) {
        return std::nullopt;
    }
    // Any non-zero result counts as in use; nullopt means there is no wallet or the read was
    // refused.
    return inUse != 0;
}
