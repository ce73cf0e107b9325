#pragma once

#include "platform/ServiceInstance.h"

#include <QString>

namespace platform {

// The program folder: where the programs, the libraries loaded by name and the template
// wallet lie. By default the folder of the running executable; tests install another.
class ProgramFolder
{
public:
    explicit ProgramFolder(QString path) : m_path(std::move(path)) {}

    // Absolute, without a trailing separator.
    const QString& path() const { return m_path; }

    static QString current() { return ServiceInstance<ProgramFolder>::current().path(); }
    static ProgramFolder& defaultInstance();

private:
    QString m_path;
};

} // namespace platform
