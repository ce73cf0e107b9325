#pragma once

#include "WizardState.h"

#include <QWizard>

// The wizard's sheet: its eight pages in their order, the watermark beside the welcome and
// finish pages and the header picture on the others. The pages choose where Next leads.
class CPalvaneSheet : public QWizard
{
public:
    explicit CPalvaneSheet(WizardState& state, QWidget* parent = nullptr);
};
