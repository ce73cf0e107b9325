/*
 * Keeps no recent files: Add and Remove do nothing, and one static instance is shared.
 */
#include "walletui/RecentFileList.h"

void RecentFileList::Add(const QString&) {}

void RecentFileList::Remove(const QString&) {}

RecentFileList& RecentFileList::defaultInstance()
{
    static RecentFileList none;
    return none;
}
