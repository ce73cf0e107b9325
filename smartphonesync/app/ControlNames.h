#pragma once

#include "platform/ControlName.h"

#include <QObject>
#include <QString>

// A dialog control is named by its identifier, "id1024" for 1024, so that tests find it.
inline QString ControlObjectName(int id)
{
    return platform::ControlName(id);
}

inline void SetControlObjectName(QObject& control, int id)
{
    control.setObjectName(ControlObjectName(id));
}

// A timer is named by its identifier too, "timer1001" for 1001.
inline QString TimerObjectName(int id)
{
    return QStringLiteral("timer%1").arg(id);
}
