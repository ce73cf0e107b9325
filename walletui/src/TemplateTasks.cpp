#include "walletui/TemplateTasks.h"

#include "DialogSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/DlgTemplate.h"
#include "walletui/DlgTemplates.h"
#include "walletui/Edition.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WriteFailure.h"

namespace {

int CopyOfString()
{
    return IsDeviceEdition() ? 158 : 145;
}

} // namespace

bool EditTemplate(CTemplate& templ, QWidget* parent)
{
    CDlgTemplate dialog(templ, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const WaitCursor waitCursor;
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    if (wallet->Save(&templ) != 1) {
        ReportFailedWrite(*wallet, parent);
        return false;
    }
    return true;
}

bool ChooseTemplate(QString* templateId, QWidget* parent)
{
    CDataLayer* wallet = CurrentWallet();
    CTemplateList templates;
    if (wallet == nullptr || wallet->Load(&templates) != 1) {
        return false;
    }
    CTemplate* preselected = nullptr;
    if (templateId != nullptr && !templateId->isEmpty()) {
        for (int index = 0; index < templates.GetCount() && preselected == nullptr; ++index) {
            CTemplate* templ = templates.GetTemplate(index);
            if (FromText(templ->GetTemplateId()) == *templateId) {
                preselected = templ;
            }
        }
    }
    CDlgTemplates dialog(templates, preselected, parent);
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
    const QString targetName = sameName ? name : FormatResString(CopyOfString(), name);
    target.SetName(ToText(targetName));
    target.SetIconId(source.GetIconId());
    target.SetIconPath(source.GetIconPath());
    source.GetFields()->CopyTo(target.GetFields(), 0);
}
