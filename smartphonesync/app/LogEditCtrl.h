#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <chrono>

// The sync log: read-only lines "<time stamp>: <text>". It follows new lines only while the
// caret sits at the end with the last line in view; otherwise the view and the selection stay
// where the user left them.
class CLogEditCtrl : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogEditCtrl(QWidget* parent = nullptr);

    void Clear();
    void AppendLine(const QString& text);
    // The lines in order, each with the same time stamp, laid out once; empty ones are left out.
    void AppendLines(const QStringList& lines);
    // Lines of a run, laid out together at most every QueueDelay: a run of many pairs would
    // otherwise lay out and repaint the log every few lines. More than SliceLines waiting go
    // over a slice at a time, with the window's other events in between, so that the window
    // never stops answering for long.
    void QueueLines(const QStringList& lines);
    // Lays out the lines queued so far now.
    void FlushQueuedLines();
    // Lays out the lines queued so far a slice at a time from now on, without waiting for
    // QueueDelay; queueDrained follows the last slice.
    void DrainQueuedLines();
    bool HasQueuedLines() const { return !m_queued.isEmpty(); }

    static constexpr std::chrono::milliseconds QueueDelay{100};
    static constexpr qsizetype SliceLines = 100;

    // "<abbreviated weekday>, <time>" in the user's locale.
    static QString TimeStamp();

signals:
    // Every queued line is laid out.
    void queueDrained();

private:
    void FlushQueuedSlice();

    QStringList m_queued;
    QTimer* m_flushTimer;
};
