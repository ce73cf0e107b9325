#pragma once

#include <QString>
#include <stdexcept>

// A fault in the icon set's description or art that stops the build.
class PackError : public std::runtime_error
{
public:
    explicit PackError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
