#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Saves a picture of the first setup dialog the hooks show, then declines it, so the
// installer can document its screens without a person at the device.
class DialogSnapshot : public QObject
{
public:
    explicit DialogSnapshot(QString pngPath);

    // False until a picture was saved.
    [[nodiscard]] bool Saved() const { return m_saved; }

private:
    void Poll();

    QString m_pngPath;
    QTimer m_timer;
    bool m_saved = false;
};
