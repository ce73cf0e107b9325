#pragma once

#include <QString>

namespace platform {

// A control that a dialog names by identifier carries it as its object name, "id1014" for
// 1014, so that the code and the tests find it and anyone can map it to its dialog.
inline QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

} // namespace platform
