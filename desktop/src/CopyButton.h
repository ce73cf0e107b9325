#pragma once

#include "walletui/ScopedOverride.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <chrono>

// The small square button at the right of a read-only value of the card inspector that copies
// the value to the system clipboard. It draws the copy icon centred on its fill colour, which
// the edit sets to the inspector's background, and an etched frame while it is pressed; it
// takes no focus, so the arrow keys keep moving between the values.
class CCopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CCopyButton(QWidget* parent = nullptr);

    // The edit whose text a click copies (not owned).
    void SetEdit(QLineEdit* edit) { m_edit = edit; }
    QLineEdit* GetEdit() const { return m_edit; }

    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_backColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Copies the edit's text, when there is any; a Password/PIN value is copied as a secret.
    void OnClicked();

    QPointer<QLineEdit> m_edit;
    QColor m_backColor;
};

// Places the text on the system clipboard as Unicode text; an empty text changes nothing. A
// secret is marked so that clipboard managers do not keep it, and is cleared from the
// clipboard when SecretClipboardLifetime has passed, unless something else was copied
// meanwhile.
void CopyTextToClipboard(const QString& text, bool secret);
// Clears the secret copied last while the clipboard still holds it; called at shut-down.
void ClearSecretFromClipboard();

inline constexpr std::chrono::milliseconds kSecretClipboardLifetime{std::chrono::seconds(30)};
// How long a copied secret stays on the clipboard.
std::chrono::milliseconds SecretClipboardLifetime();
void SetSecretClipboardLifetime(std::chrono::milliseconds lifetime);
using ScopedSecretClipboardLifetime =
    ScopedOverride<std::chrono::milliseconds, &SecretClipboardLifetime,
                   &SetSecretClipboardLifetime>;

// The edition's copy-button hooks: a new button beside a field edit (a visible child of the
// edit's parent, paired with the edit; null when the edit has no parent), and its fill colour.
QWidget* CreateCopyButton(QWidget& edit);
void SetCopyButtonBackColor(QWidget& button, const QColor& color);
