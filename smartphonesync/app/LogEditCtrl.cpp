#include "LogEditCtrl.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>

CLogEditCtrl::CLogEditCtrl(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CLogEditCtrl::Clear()
{
    clear();
}

QString CLogEditCtrl::TimeStamp()
{
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           platform::Clock::current().now().time_since_epoch())
                                           .count());
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    return locale.toString(now, QStringLiteral("ddd")).left(3) + QStringLiteral(", ") +
           locale.toString(now.time(), timeFormat.trimmed());
}

void CLogEditCtrl::AppendLine(const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    const QString line = TimeStamp() + QStringLiteral(": ") + text + u'\n';
    QTextCursor caret = textCursor();
    const int length = document()->characterCount() - 1;
    QScrollBar* vertical = verticalScrollBar();
    if (!caret.hasSelection() && caret.position() == length &&
        vertical->value() >= vertical->maximum()) {
        moveCursor(QTextCursor::End);
        insertPlainText(line);
        vertical->setValue(vertical->maximum());
        return;
    }
    const int anchor = caret.anchor();
    const int position = caret.position();
    const int firstVisible = vertical->value();
    const int horizontal = horizontalScrollBar()->value();
    setUpdatesEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    vertical->setValue(firstVisible);
    horizontalScrollBar()->setValue(horizontal);
    setUpdatesEnabled(true);
}
