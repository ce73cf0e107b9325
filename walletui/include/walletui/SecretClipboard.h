#pragma once

#include "platform/ServiceInstance.h"

#include <QString>
#include <chrono>
#include <memory>

class QTimer;

// The system clipboard as the program copies values to it. A secret is marked so that
// clipboard managers do not keep it, and is cleared from the clipboard when its lifetime has
// passed, unless something else was copied meanwhile. ProgramServices owns the program's;
// without one, the defaults follow the same rules.
class SecretClipboard
{
public:
    static constexpr std::chrono::milliseconds kDefaultLifetime{std::chrono::seconds(30)};

    SecretClipboard();
    ~SecretClipboard();
    SecretClipboard(const SecretClipboard&) = delete;
    SecretClipboard& operator=(const SecretClipboard&) = delete;

    static SecretClipboard& current()
    {
        return platform::ServiceInstance<SecretClipboard>::current();
    }
    static SecretClipboard& defaultInstance();

    // Places the text on the clipboard as Unicode text; an empty text changes nothing.
    void Copy(const QString& text, bool secret);
    // Clears the secret copied last while the clipboard still holds it; called at shut-down.
    void ClearSecret();

    // How long a copied secret stays on the clipboard.
    std::chrono::milliseconds Lifetime() const { return m_lifetime; }
    void SetLifetime(std::chrono::milliseconds lifetime) { m_lifetime = lifetime; }

private:
    void Forget();

    std::chrono::milliseconds m_lifetime = kDefaultLifetime;
    QString m_secret;
    // Made with the first secret, so that a clipboard that never held one needs no timer.
    std::unique_ptr<QTimer> m_expiry;
};
