#pragma once

#include <QObject>

class QStatusBar;

// The status bar's lock-key indicators, "CAP" (59137), "NUM" (59138) and "SCRL" (59139): each
// is lit while its lock key is on. The keys are read from the display server when the program
// becomes active and whenever a lock key is pressed or released; where the display server
// does not report them the indicators stay unlit.
class CKeyIndicators : public QObject
{
    Q_OBJECT

public:
    explicit CKeyIndicators(QStatusBar& bar);

    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar& m_bar;
};

inline constexpr int kIdleMessageId = 57345;
inline constexpr int kCapsLockId = 59137;
inline constexpr int kNumLockId = 59138;
inline constexpr int kScrollLockId = 59139;
