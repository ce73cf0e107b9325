/*
 * Shows the sync log as time-stamped, read-only, unwrapped lines, fed either immediately or
 * through a queue. Queued lines wait up to QueueDelay on a single-shot timer. They are then
 * appended in slices of SliceLines, with repaints held off until the last slice, and queueDrained
 * is emitted at the end. Appending follows new text only when the user is at the end; otherwise
 * the caret, selection and scroll positions are put back as they were.
 */
#include "LogEditCtrl.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>

CLogEditCtrl::CLogEditCtrl(QWidget* parent) : QPlainTextEdit(parent), m_flushTimer(new QTimer(this))
{
    m_flushTimer->setSingleShot(true);
    connect(m_flushTimer, &QTimer::timeout, this, &CLogEditCtrl::FlushQueuedSlice);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CLogEditCtrl::Clear()
{
    m_queued.clear();
    m_flushTimer->stop();
    clear();
    // Updates are turned back on because clearing in the middle of a slice run would otherwise
    // leave them off.
    setUpdatesEnabled(true);
}

void CLogEditCtrl::QueueLines(const QStringList& lines)
{
    m_queued += lines;
    // A running timer is not restarted, so the first line queued sets the deadline for the lines
    // that follow it.
    if (!m_flushTimer->isActive()) {
        m_flushTimer->start(QueueDelay);
    }
}

void CLogEditCtrl::DrainQueuedLines()
{
    // Restarting the timer at zero skips the remaining delay; the slices still run one per
    // event-loop pass.
    m_flushTimer->start(0);
}

void CLogEditCtrl::FlushQueuedSlice()
{
    // With 250 lines waiting, two slices of 100 are appended, then the last 50 go through
    // FlushQueuedLines, which turns updates back on and emits queueDrained.
    if (m_queued.size() <= SliceLines) {
        FlushQueuedLines();
        return;
    }
    // The log is repainted once, after its last slice, rather than after each.
    setUpdatesEnabled(false);
    const QStringList slice = m_queued.first(SliceLines);
    m_queued.remove(0, SliceLines);
    AppendLines(slice);
    m_flushTimer->start(0);
}

void CLogEditCtrl::FlushQueuedLines()
{
    // The queue is swapped out before appending, so it is empty by the time queueDrained is
    // emitted, which happens even when nothing was waiting.
    m_flushTimer->stop();
    QStringList lines;
    lines.swap(m_queued);
    AppendLines(lines);
    setUpdatesEnabled(true);
    emit queueDrained();
}

QString CLogEditCtrl::TimeStamp()
{
    // The time comes from the platform clock rather than directly from the system.
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           platform::Clock::current().now().time_since_epoch())
                                           .count());
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The time-zone field is removed from the locale's long format, and the weekday is cut to
    // three characters.
    timeFormat.remove(u't');
    return locale.toString(now, QStringLiteral("ddd")).left(3) + QStringLiteral(", ") +
           locale.toString(now.time(), timeFormat.trimmed());
}

void CLogEditCtrl::AppendLine(const QString& text)
{
    AppendLines({text});
}

void CLogEditCtrl::AppendLines(const QStringList& lines)
{
    const QString stamp = TimeStamp() + QStringLiteral(": ");
    QString text;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            text += stamp + line + u'\n';
        }
    }
    if (text.isEmpty()) {
        return;
    }
    QTextCursor caret = textCursor();
    // characterCount includes the document's final paragraph separator, so the last caret position
    // is one less.
    const int length = document()->characterCount() - 1;
    QScrollBar* vertical = verticalScrollBar();
    // The log follows new text only when there is no selection, the caret is at the end, and the
    // view is scrolled to the bottom.
    if (!caret.hasSelection() && caret.position() == length &&
        vertical->value() >= vertical->maximum()) {
        moveCursor(QTextCursor::End);
        insertPlainText(text);
        vertical->setValue(vertical->maximum());
        return;
    }
    const int anchor = caret.anchor();
    const int position = caret.position();
    const int firstVisible = vertical->value();
    const int horizontal = horizontalScrollBar()->value();
    // The earlier update state is restored afterwards, so a slice run that turned updates off
    // keeps them off.
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // The anchor is set first and the position second, so a selection made upward keeps its
    // direction.
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    vertical->setValue(firstVisible);
    horizontalScrollBar()->setValue(horizontal);
    setUpdatesEnabled(updating);
}
