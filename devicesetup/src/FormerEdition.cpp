#include "devicesetup/FormerEdition.h"

#include "platform/Registry.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace devicesetup {

bool FormerEditionInstalled(const platform::Registry& device)
{
    platform::RegKey key;
    if (key.open(device.root(platform::RegRoot::LocalMachine), FormerEditionKey) !=
        platform::RegResult::Ok) {
        return false;
    }
    platform::RegValue value;
    if (key.queryValue(FormerEditionValue, value) != platform::RegResult::Ok) {
        return false;
    }
    // Read into a zeroed four-byte number, as a caller's buffer would be.
    std::array<unsigned char, 4> number{};
    if (value.data.size() > static_cast<qsizetype>(number.size())) {
        return false;
    }
    std::memcpy(number.data(), value.data.constData(), static_cast<std::size_t>(value.data.size()));
    return qFromLittleEndian<quint32>(number.data()) == 1;
}

void RemoveFormerEditionKey(const platform::Registry& device)
{
    // The key only marked the former edition; a copy that stays behind harms nothing.
    (void)device.root(platform::RegRoot::LocalMachine).deleteTree(FormerEditionKey);
}

} // namespace devicesetup
