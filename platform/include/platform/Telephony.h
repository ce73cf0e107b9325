#pragma once

#include "platform/ShellOpen.h"

namespace platform {

// Places a voice call: the number, as the user wrote it, goes to the desktop's dialler
// as a "tel:" address. An empty number is refused.
class Telephony
{
public:
    static OpenResult dial(QStringView number);
};

} // namespace platform
