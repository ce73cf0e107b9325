#pragma once

// Real copies of the programs started by a test on a desktop of the test's own: a temporary
// home with a runtime folder only its owner may enter, the offscreen screen, the programs'
// debug trace, and registries and desktop folders in the home, so that the programs neither
// read nor change the user's own. A program that dies from a signal writes its stacks to its
// standard error (testsupport::ReportCrashes).

#include "walletui/testing/AgentReport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PrivateProgramEnvironment
{
public:
    PrivateProgramEnvironment();

    // Sets a variable for the programs started from now on.
    void Insert(const QString& name, const QString& value);
    // Preloads an agent library into the programs started from now on.
    void PreloadAgent(const QString& library);

    QString Value(const QString& name) const;
    // A path in the private home.
    QString FilePath(const QString& name) const;
    QString RuntimeFolder() const;
    // The files of the desktop's and the device's registry the programs use.
    QString DesktopRegistry() const;
    QString DeviceRegistry() const;

    // Starts the program with the arguments; fails the test when it does not start.
    void Start(QProcess& process, const QString& program, const QStringList& arguments) const;

    // Runs the program with the arguments to its end, the preloaded agent playing the user in
    // the mode (VESSIK_AGENT) and reporting to a file of the home (VESSIK_AGENT_REPORT); what
    // it reported. An unsuccessful end fails the test.
    AgentReport RunAgent(const QString& program, const QString& mode, const QStringList& arguments);

    // True once a copy of a program listens for later copies.
    bool IsListening() const;
    // Waits until a copy listens, or until the process ends without listening; the failure
    // says how the process ended and what it wrote to its standard error.
    ::testing::AssertionResult AwaitListening(QProcess& process, int timeoutMs = 30000) const;
    // Waits until the process ends; success when it ended normally with exit code 0, else the
    // failure says how it ended and what it wrote to its standard error.
    static ::testing::AssertionResult AwaitSuccessfulExit(QProcess& process,
                                                          int timeoutMs = 120000);
    // Waits until the process has written text to its standard error; the failure shows what
    // it wrote instead.
    static ::testing::AssertionResult AwaitStandardError(QProcess& process, const QByteArray& text,
                                                         int timeoutMs = 30000);

private:
    QTemporaryDir m_home;
    QDir m_runtime;
    QProcessEnvironment m_environment;
};
