#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// Shows a cursor over every window of the program for as long as it lives, where there is a
// screen to show it on: code that runs without a GUI application (a console tool, a plain test)
// is left alone. Nested ones show the innermost.
class ScopedCursor
{
public:
    explicit ScopedCursor(Qt::CursorShape shape)
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown) {
            QGuiApplication::setOverrideCursor(QCursor(shape));
        }
    }
    ~ScopedCursor()
    {
        if (m_shown) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;

private:
    bool m_shown;
};

// Shows the wait cursor for as long as it lives.
class WaitCursor : public ScopedCursor
{
public:
    WaitCursor() : ScopedCursor(Qt::WaitCursor) {}
};
