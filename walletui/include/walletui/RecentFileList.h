#pragma once

#include "platform/ServiceInstance.h"

#include <QString>

// The desktop's list of recently opened wallet files, which the application object keeps
// for its File menu. The open flow adds every wallet it installs on the desktop. Without an
// installed list nothing is kept.
class RecentFileList
{
public:
    virtual ~RecentFileList() = default;

    // Puts the path at the top of the list.
    virtual void Add(const QString& path);
    // Takes the path off the list (a wallet moved away from it).
    virtual void Remove(const QString& path);

    static RecentFileList& current()
    {
        return platform::ServiceInstance<RecentFileList>::current();
    }
    static RecentFileList& defaultInstance();
};

// Installs the application's list for as long as it lives.
using ScopedRecentFileList = platform::ScopedService<RecentFileList>;
