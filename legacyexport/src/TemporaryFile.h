#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quistor {

// A new, empty, owner-only file with a unique name in $TMPDIR (else /tmp). It is removed when
// this object goes away unless it was kept: what it holds may be secret.
class TemporaryFile
{
public:
    // The name is prefix, six unique characters and ".tmp"; nullopt when no file can be made.
    static std::optional<TemporaryFile> Create(std::string_view prefix);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    const std::filesystem::path& GetPath() const { return m_path; }

    // Hands the file over: it stays when this object goes away.
    void Keep() { m_path.clear(); }

private:
    explicit TemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
};

} // namespace quistor
