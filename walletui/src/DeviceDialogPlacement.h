#pragma once

class QDialog;

#include "walletui/DeviceLayout.h"

// Stretches a group box to the client width less the device gap each side and gives it the
// height its content needs at that width.
void StretchGroupToWidth(QDialog& dialog, int groupId);
