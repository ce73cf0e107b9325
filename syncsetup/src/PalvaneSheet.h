#pragma once

#include "WizardState.h"

#include <QWizard>

// The wizard's sheet: its eight pages in their order, the watermark beside the welcome and
// finish pages and the header picture on the others. The pages choose where Next leads. The
// sheet keeps one width from page to page.
class CPalvaneSheet : public QWizard
{
public:
    explicit CPalvaneSheet(WizardState& state, QWidget* parent = nullptr);

private:
    // The wizard takes the width of the page it shows: each page is made as wide as the
    // widest, less what the sheet puts beside it.
    void GivePagesOneWidth();
};
