#pragma once

#include <QIcon>
#include <QPixmap>

// The utility's icons by resource number, drawn from the Tango art the icon library uses.
QIcon LoadSyncIcon(int iconId);
// The wizard's header banner.
QPixmap LoadWizardBanner();
