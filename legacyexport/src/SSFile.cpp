/*
 * Opens a legacy compound document through libgsf on a descriptor held under an exclusive advisory
 * lock, and walks it as a stack of storages. Open seeds the stack with the root. OpenStorage
 * pushes a named child of the top storage, CloseStorage pops back down to the root, and OpenStream
 * hands a named stream of the top storage to the caller. Every name lookup goes through FindChild
 * and searches only the top of the stack, so callers must open storages in path order.
 */
#include "SSFile.h"

#include "TextConversion.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace legacy {
namespace {

bool IsStorage(GsfInput* child)
{
    // A child that reports a negative child count is taken as a stream, not a storage.
    return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

} // namespace

bool CSSFile::Open(std::u16string_view path)
{
    Close();
    // The limit counts UTF-16 code units, before conversion.
    if (path.size() > kMaxWalletPathLength) {
        return false;
    }
    const auto fileName = quistor::Utf16ToUtf8(path);
    // An embedded NUL would silently cut short the name passed to open, so it is refused.
    if (!fileName || fileName->find('\0') != std::string::npos) {
        return false;
    }

    platform::UniqueFd file(::open(fileName->c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    // LOCK_NB makes a file locked by another process fail at once instead of waiting.
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }

    // libgsf reads through its own descriptor for the same open file, so the lock held here
    // covers it and the streams it hands out never outlive their file.
    platform::UniqueFd readerFd(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    FILE* reader = readerFd.isValid() ? ::fdopen(readerFd.get(), "rb") : nullptr;
    if (reader == nullptr) {
        return false;
    }
    readerFd.release(); // the FILE owns it now
    quistor::GObjectPtr<GsfInput> input(gsf_input_stdio_new_FILE(fileName->c_str(), reader, FALSE));
    if (!input) {
        // No input took the FILE, so it is closed here, and the duplicated descriptor with it.
        std::fclose(reader);
        return false;
    }
    GError* error = nullptr;
    quistor::GObjectPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    // The libgsf error text is discarded; failure is reported only through the false result.
    g_clear_error(&error);
    if (!root) {
        return false;
    }
    // The descriptor and its lock move into the object only after every step has succeeded; on the
    // earlier returns the local handle goes out of scope instead.
    m_lockedFile = std::move(file);
    m_storages.push_back(std::move(root));
    return true;
}

bool CSSFile::OpenStorage(std::string_view name)
{
    auto child = FindChild(name);
    if (!child || !IsStorage(child.get())) {
        return false;
    }
    // release hands the single reference from FindChild to the new stack entry.
    m_storages.emplace_back(GSF_INFILE(child.release()));
    return true;
}

quistor::GObjectPtr<GsfInput> CSSFile::OpenStream(std::string_view name)
{
    auto child = FindChild(name);
    if (!child || IsStorage(child.get())) {
        return nullptr;
    }
    return child;
}

bool CSSFile::CloseStorage()
{
    if (m_storages.size() <= 1) {
        return false;
    }
    m_storages.pop_back();
    return true;
}

void CSSFile::Close()
{
    // Popping one entry at a time releases sub-storages before the storages that hold them and the
    // root last; the lock goes only after that.
    while (!m_storages.empty()) {
        m_storages.pop_back();
    }
    m_lockedFile.reset();
}

quistor::GObjectPtr<GsfInput> CSSFile::FindChild(std::string_view name) const
{
    if (m_storages.empty()) {
        return nullptr;
    }
    GsfInfile* top = m_storages.back().get();
    const int count = gsf_infile_num_children(top);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(top, i);
        // The length test stops a name from matching a longer child that merely begins with it,
        // such as "Data" against "Database"; case is ignored for ASCII only, and the first match
        // wins.
        if (childName != nullptr && name.size() == std::char_traits<char>::length(childName) &&
            g_ascii_strncasecmp(childName, name.data(), name.size()) == 0) {
            return quistor::GObjectPtr<GsfInput>(gsf_infile_child_by_index(top, i));
        }
    }
    return nullptr;
}

} // namespace legacy
