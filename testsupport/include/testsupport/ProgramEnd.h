#pragma once

// A real program a test starts: what makes a crash of it readable in the test's log, and how
// it ended.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Preloads the library into the programs started with the environment, besides what is
// preloaded there already.
void Preload(QProcessEnvironment& environment, const QString& library);

// Preloads the crash report into the programs started with the environment: one that dies
// from a signal first writes to its standard error the signal and the stacks of its threads
// (every thread's, with source lines, where gdb is installed).
void ReportCrashes(QProcessEnvironment& environment);

// "<program> <what>: it ended with exit code 3" or "...: it died from signal 11 (SIGSEGV)" or
// "...: it is still running", followed by all the program wrote to its standard error not
// read yet (with the crash report of a program that died from a signal).
::testing::AssertionResult DescribeEnd(QProcess& process, const char* what);

// Whether a program accepts connections on the local socket: its file is there and the
// program listens on it (it is bound a moment before).
bool AcceptsConnections(const QString& socketPath);

// Waits until the process ends; success when it ended normally with exit code 0, else the
// failure says how it ended, with its standard error.
::testing::AssertionResult AwaitSuccessfulExit(QProcess& process, int timeoutMs = 120000);

} // namespace testsupport
