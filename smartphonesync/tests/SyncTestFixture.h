/*
 * Shared test scaffolding for sync runs. RecordingSink stands in for the user interface as the
 * SyncSink a run reports to: it records log lines, log clears, finished runs and conflict
 * questions under one mutex, and it answers each question from a queue of scripted answers.
 * SyncFixture gives each test a temporary registry, a test device, a recording sink and a
 * temporary config home. Its helpers build UTC times, store and reload pairs, and format expected
 * log lines from the string resources. Pairs stored through StorePair stay owned by the fixture,
 * so the reference it returns stays valid for the whole test.
 */
#pragma once

#include "DeviceConnection.h"
#include "SyncEngine.h"
#include "SyncPair.h"
#include "SyncStrings.h"
#include "testsupport/DeviceLinkTestDevice.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TemporaryRegistry.h"

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted text instead of as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Collects what a run reports and answers its conflict questions from a script.
class RecordingSink final : public SyncSink
{
public:
    void AppendLine(const QString& text) override
    {
        const std::lock_guard lock(m_mutex);
        m_lines << text;
    }
    void ClearLog() override
    {
        const std::lock_guard lock(m_mutex);
        m_lines.clear();
        ++m_clears;
    }
    void RunFinished() override
    {
        const std::lock_guard lock(m_mutex);
        ++m_finished;
    }
    int AskConflict(const ConflictQuestion& question) override
    {
        // The action runs before the lock is taken, so it may call Lines() or the other locking
        // getters of this sink without deadlocking on the non-recursive mutex.
        if (m_whileAsked) {
            m_whileAsked();
        }
        const std::lock_guard lock(m_mutex);
        m_questions.push_back(question);
        // A question with no scripted answer fails the test but still returns PairCancelled, so
        // the run can wind down instead of hanging.
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected conflict question";
            return PairCancelled;
        }
        // Answers are used first in, first out: AnswerConflict(a) then AnswerConflict(b) answers
        // the first question with a and the second with b.
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void AnswerConflict(int answer) { m_answers.push_back(answer); }
    // What the user does while the question is open.
    void WhileAsked(std::function<void()> action) { m_whileAsked = std::move(action); }
    // Returns a copy taken under the lock, so a test can read it while a run on another thread is
    // still appending.
    QStringList Lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int Finished() const
    {
        const std::lock_guard lock(m_mutex);
        return m_finished;
    }
    std::vector<ConflictQuestion> Questions() const
    {
        const std::lock_guard lock(m_mutex);
        return m_questions;
    }

private:
    // Guards every recorded field; it is mutable so the const getters can lock it.
    mutable std::mutex m_mutex;
    QStringList m_lines;
    int m_clears = 0;
    int m_finished = 0;
    std::deque<int> m_answers;
    std::vector<ConflictQuestion> m_questions;
    std::function<void()> m_whileAsked;
};

// A fresh registry, a plugged-in Smartphone and a desktop folder for one test.
class SyncFixture : public ::testing::Test
{
protected:
    // Builds a UTC time on one fixed day, so a test gives only the time of day and comparisons do
    // not depend on the machine's time zone.
    static QDateTime At(int hour, int minute, int second)
    {
        return QDateTime(QDate(2026, 6, 1), QTime(hour, minute, second), Qt::UTC);
    }
    // Goes through milliseconds since the Unix epoch, which QDateTime and system_clock share, and
    // then into SystemTime::From.
    static SystemTime SystemTimeOf(const QDateTime& time)
    {
        return SystemTime::From(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(time.toMSecsSinceEpoch())));
    }

    // Stores a pair for the test device under the given key name.
    CSyncPair& StorePair(const QString& keyName, const QString& desktopPath,
                         const QString& devicePath, const QDateTime& lastSync,
                         const QString& deviceId = QStringLiteral("2a0f33c1"))
    {
        auto pair = std::make_unique<CSyncPair>();
        pair->SetKeyName(keyName);
        pair->SetDesktopPath(desktopPath);
        pair->SetDevicePath(devicePath);
        pair->SetDeviceID(deviceId);
        pair->SetLastSync(SystemTimeOf(lastSync));
        // EXPECT rather than ASSERT, so a failed save is reported and the pair is still kept and
        // returned.
        EXPECT_EQ(pair->Save(), 1);
        // Each pair lives in its own allocation, so later StorePair calls that grow the vector do
        // not move earlier pairs or invalidate their references.
        m_stored.push_back(std::move(pair));
        return *m_stored.back();
    }

    // Reads the pair back by key name into a fresh object, so a test sees what was persisted
    // rather than the copy it stored; returns nullopt when Load fails.
    std::optional<CSyncPair> LoadPair(const QString& keyName) const
    {
        CSyncPair pair;
        pair.SetKeyName(keyName);
        if (!pair.Load()) {
            return std::nullopt;
        }
        return pair;
    }

    // Uses the same FormatResString as the code under test, so tests compare against the real
    // wording of each line.
    QString Line(unsigned id, std::initializer_list<QString> arguments = {}) const
    {
        return FormatResString(id, arguments);
    }

    // Members are built in declaration order: configHome must stay declared after config, because
    // its initializer reads config's path.
    TemporaryRegistry registry;
    TestDevice device;
    RecordingSink sink;
    // The autostart entry the Options dialog writes goes here, never to the user's own.
    QTemporaryDir config;
    // XDG_CONFIG_HOME points at the temporary folder for the fixture's lifetime and is put back
    // when the fixture is destroyed.
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};

private:
    std::vector<std::unique_ptr<CSyncPair>> m_stored;
};
