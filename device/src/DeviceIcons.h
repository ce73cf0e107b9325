#pragma once

#include <QIcon>

// The Pocket PC program's own pictures by their resource numbers: the older command bar's
// buttons.
enum class DeviceIconId : int
{
    TreeView = 135,
    ListView = 136,
    NewCategory = 137,
    Up = 138,
    NewCard = 140,
};

// The picture from the icon theme; a null icon for an unknown number.
QIcon DeviceIcon(DeviceIconId id);
