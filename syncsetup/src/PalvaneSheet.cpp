/*
 * Builds the wizard sheet over one shared WizardState. Each page gets the same state reference and
 * is registered under its dialog identifier, and the run starts at the welcome page. Once all
 * pages exist, GivePagesOneWidth evens out their minimum widths.
 */
#include "PalvaneSheet.h"

#include "SheetArt.h"
#include "WizardPages.h"

#include <QStyle>
#include <algorithm>

CPalvaneSheet::CPalvaneSheet(WizardState& state, QWidget* parent) : QWizard(parent)
{
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::DisabledBackButtonOnLastPage);
    // Turning NoDefaultButton off keeps Next or Finish as the default button, so Enter advances
    // the wizard.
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
    // This must follow every setPage, because it measures only the pages registered so far.
    GivePagesOneWidth();
}

void CPalvaneSheet::GivePagesOneWidth()
{
    // Beside its page the sheet puts either the watermark or the layout's side margins.
    const int margins = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) +
                        style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this);
    const auto besidePage = [margins](const QWizardPage& page) {
        const QPixmap watermark = page.pixmap(QWizard::WatermarkPixmap);
        return watermark.isNull() ? margins : watermark.deviceIndependentSize().toSize().width();
    };
    const QList<int> ids = pageIds();
    int widest = 0;
    for (const int id : ids) {
        const QWizardPage& shown = *page(id);
        // For example, a page hinting 400 beside a 164-pixel watermark needs 564, and one hinting
        // 500 beside margins of 22 needs 522, so widest becomes 564.
        widest = std::max(widest, shown.minimumSizeHint().width() + besidePage(shown));
    }
    for (const int id : ids) {
        // Continuing the example, the margin page gets a minimum of 542 and the watermark page
        // keeps 400, so both sheets come out 564 wide.
        page(id)->setMinimumWidth(widest - besidePage(*page(id)));
    }
}
