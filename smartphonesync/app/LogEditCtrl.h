#pragma once

#include <QPlainTextEdit>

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

    // "<abbreviated weekday>, <time>" in the user's locale.
    static QString TimeStamp();
};
