#pragma once

#include <QLabel>

// A text that wraps over as many lines as it needs. Its smallest size holds the whole text at
// the label's font: no narrower than a comfortable line, and as tall as the wrapped text is
// at that width, so a dialog shrunk to its smallest size still shows every word.
class CWrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CWrappingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    int FittingWidth() const;
};

// A file path on one line. A path too long for the label loses characters in its middle,
// so both the start of the folder and the file name stay readable; the full path is the
// label's text and its tool tip.
class CPathLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CPathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    // The text as it is drawn at the label's present width.
    QString DisplayedText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
