#pragma once

namespace platform {
class Registry;
}

namespace devicesetup {

// The former maker's edition marks itself on the device with the value Instl = 1 under
// HKEY_LOCAL_MACHINE "Software\Apps\Stellmar Vessik 2006".
inline constexpr char16_t FormerEditionKey[] = u"Software\\Apps\\Stellmar Vessik 2006";
inline constexpr char16_t FormerEditionValue[] = u"Instl";

// Instl read as a 32-bit little-endian number, whatever its type, is 1. A value of more
// than four bytes, or a key or value that cannot be read, counts as absent.
[[nodiscard]] bool FormerEditionInstalled(const platform::Registry& device);

// Deletes the key with everything beneath it; a missing key or a failure is ignored.
void RemoveFormerEditionKey(const platform::Registry& device);

} // namespace devicesetup
