#pragma once

#include "GsfHandles.h"
#include "platform/UniqueFd.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace legacy {

// The longest wallet path the earlier generation accepted.
inline constexpr std::size_t kMaxWalletPathLength = 258;

// An open compound file: the root storage at the bottom of a stack of opened sub-storages.
// The file is opened for reading and writing and locked exclusively (an advisory lock, the
// nearest the platform has to exclusive sharing); nothing is ever written to it.
class CSSFile
{
public:
    CSSFile() = default;
    ~CSSFile() { Close(); }
    CSSFile(const CSSFile&) = delete;
    CSSFile& operator=(const CSSFile&) = delete;

    // Closes whatever was open, then opens the file; false when it is missing, not a regular
    // file, read-only, locked by another user, not a compound file, or its path is too long.
    bool Open(std::u16string_view path);

    // Opens a storage of the top entry by name (without regard to case) and pushes it.
    bool OpenStorage(std::string_view name);

    // Opens a stream of the top entry by name (without regard to case); null when there is
    // none. The stream stays readable after the file is closed.
    quistor::GObjectPtr<GsfInput> OpenStream(std::string_view name);

    // Pops the top entry; false when it is the root.
    bool CloseStorage();

    void Close();
    bool IsOpen() const { return !m_storages.empty(); }

private:
    quistor::GObjectPtr<GsfInput> FindChild(std::string_view name) const;

    platform::UniqueFd m_lockedFile;
    std::vector<quistor::GObjectPtr<GsfInfile>> m_storages;
};

} // namespace legacy
