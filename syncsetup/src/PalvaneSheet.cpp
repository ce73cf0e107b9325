#include "PalvaneSheet.h"

#include "SheetArt.h"
#include "WizardPages.h"

CPalvaneSheet::CPalvaneSheet(WizardState& state, QWidget* parent) : QWizard(parent)
{
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::DisabledBackButtonOnLastPage);
    setOption(QWizard::NoDefaultButton, false);
    setPixmap(QWizard::LogoPixmap, LoadSheetArt(IDB_HEADER));
    setPage(IDD_WELCOME, new CDlgWelcome(state));
    setPage(IDD_ACTION, new CDlgAction(state));
    setPage(IDD_CURRENTDOCS, new CDlgCurrentDocs(state));
    setPage(IDD_CEPARTNERS, new CDlgCEPartners(state));
    setPage(IDD_CEFOLDER, new CDlgCEFolder(state));
    setPage(IDD_CEINSTR, new CDlgCEInstr(state));
    setPage(IDD_CEINSTR_SP, new CDlgCEInstr_SP(state));
    setPage(IDD_FINISH, new CDlgFinish(state));
    setStartId(IDD_WELCOME);
}
