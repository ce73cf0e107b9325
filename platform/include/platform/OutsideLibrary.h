#pragma once

#include <QStringView>

namespace platform {

// A shared library loaded by its file name from the program folder, and only from there:
// a name with a path separator or ".." is refused. A library that is missing or cannot be
// loaded leaves the object unloaded, and a missing export resolves to null, so callers take
// their "does nothing" path. A loaded library stays mapped until the program ends, even after
// the object goes: Qt keeps pointers into what it was handed (font families, strings, meta
// objects) in caches that outlive any call. Loading it again runs no initialiser a second
// time, so a library keeps no state between calls that its callers rely on being fresh.
class OutsideLibrary
{
public:
    OutsideLibrary() = default;
    explicit OutsideLibrary(QStringView fileName);
    ~OutsideLibrary();

    OutsideLibrary(OutsideLibrary&& other) noexcept;
    OutsideLibrary& operator=(OutsideLibrary&& other) noexcept;
    OutsideLibrary(const OutsideLibrary&) = delete;
    OutsideLibrary& operator=(const OutsideLibrary&) = delete;

    bool isLoaded() const { return m_handle != nullptr; }

    // The export's address; null when the library is not loaded or lacks the export.
    void* symbol(const char* name) const;

    template <typename Function>
    Function* function(const char* name) const
    {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // A bare file name: not empty, no folder, no "..".
    static bool isPlainFileName(QStringView fileName);

private:
    void unload();

    void* m_handle = nullptr;
};

} // namespace platform
