/*
 * Puts text on the system clipboard and, for secret text, clears it again after a lifetime. Copy
 * marks secret data so clipboard managers skip it, remembers the text and restarts a single-shot
 * timer. When the timer fires, ClearSecret empties the clipboard only if it still holds that text,
 * and Forget drops the remembered text and stops the timer.
 */
#include "walletui/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

// Clipboard managers leave data with this mark out of their history.
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

} // namespace

SecretClipboard::SecretClipboard() = default;

SecretClipboard::~SecretClipboard() = default;

SecretClipboard& SecretClipboard::defaultInstance()
{
    static SecretClipboard defaults;
    return defaults;
}

void SecretClipboard::Copy(const QString& text, bool secret)
{
    if (text.isEmpty()) {
        return;
    }
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) {
        data->setData(kPasswordManagerHint, QByteArrayLiteral("secret"));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    // A plain copy cancels any pending clear, so the timer cannot later compare against text that
    // is no longer the secret.
    if (!secret) {
        Forget();
        return;
    }
    // The timer is made on the first secret copy, and each later secret copy restarts it, so only
    // the newest secret's lifetime counts.
    if (!m_expiry) {
        m_expiry = std::make_unique<QTimer>();
        m_expiry->setSingleShot(true);
        QObject::connect(m_expiry.get(), &QTimer::timeout, m_expiry.get(),
                         [this] { ClearSecret(); });
    }
    m_secret = text;
    m_expiry->start(m_lifetime);
}

void SecretClipboard::ClearSecret()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_secret.isEmpty() && clipboard->text() == m_secret) {
        clipboard->clear();
    }
    Forget();
}

void SecretClipboard::Forget()
{
    if (m_expiry) {
        m_expiry->stop();
    }
    m_secret.clear();
}
