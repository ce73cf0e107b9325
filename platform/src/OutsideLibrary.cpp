/*
 * Loads a shared library from the program's own folder by bare file name and owns its handle:
 * moves transfer it, destruction or move-assignment closes it, and symbol() gives null once
 * closed. Failures are traced, not thrown.
 */
#include "platform/OutsideLibrary.h"

#include "platform/ProgramFolder.h"
#include "platform/QtDebugTrace.h"

#include <QFile>
#include <QString>
#include <dlfcn.h>
#include <utility>

namespace platform {
namespace {

void traceLoadFailure(const QString& what)
{
    DebugTrace(QStringLiteral("\nOutside library: %1\n").arg(what));
}

} // namespace

bool OutsideLibrary::isPlainFileName(QStringView fileName)
{
    // Rejects anything that could reach outside the program folder: either kind of separator, '..'
    // anywhere, a lone '.', an embedded NUL or an empty name.
    return !fileName.isEmpty() && fileName != u"." && !fileName.contains(u'/') &&
           !fileName.contains(u'\\') && !fileName.contains(u"..") && !fileName.contains(u'\0');
}

OutsideLibrary::OutsideLibrary(QStringView fileName)
{
    if (!isPlainFileName(fileName)) {
        traceLoadFailure(QStringLiteral("refused the name %1").arg(fileName));
        return;
    }
    const QString path = ProgramFolder::current() + u'/' + fileName.toString();
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first
    // call; RTLD_NODELETE keeps the code mapped after dlclose.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle == nullptr) {
        traceLoadFailure(QString::fromLocal8Bit(dlerror()));
    }
}

OutsideLibrary::~OutsideLibrary()
{
    unload();
}

OutsideLibrary::OutsideLibrary(OutsideLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

OutsideLibrary& OutsideLibrary::operator=(OutsideLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

void OutsideLibrary::unload()
{
    if (m_handle != nullptr) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* OutsideLibrary::symbol(const char* name) const
{
    return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

} // namespace platform
