/*
 * Dials a number by opening it as a trimmed tel: address.
 */
#include "platform/Telephony.h"

namespace platform {

OpenResult Telephony::dial(QStringView number)
{
    return ShellOpen::open(QStringLiteral("tel:") + number.trimmed().toString());
}

} // namespace platform
