/*
 * Carries one wizard run. Launch reads the caller's UTF-16 buffer into the shared WizardState,
 * shows the sheet modally, then writes back any new path and returns the result the pages left in
 * the state. IsRecommended only asks FindSyncedFile whether the wallet is already a synchronized
 * file.
 */
#include "PalvaneApp.h"

#include "PalvaneSheet.h"
#include "PartnerInfo.h"

#include <QApplication>
#include <algorithm>
#include <optional>

namespace {

// The buffer's text up to its terminator; nothing when no terminator lies within the buffer.
std::optional<QString> BufferText(const char16_t* buffer)
{
    // Searching at most kPathBufferSize units keeps an unterminated buffer from being read past
    // its end.
    const char16_t* end = std::find(buffer, buffer + kPathBufferSize, u'\0');
    if (end == buffer + kPathBufferSize) {
        return std::nullopt;
    }
    return QString::fromUtf16(buffer, end - buffer);
}

} // namespace

QFont CPalvaneApp::CreateTitleFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setWeight(QFont::Bold);
    return font;
}

bool CPalvaneApp::IsRecommended(const QString& walletPath) const
{
    QString deviceName;
    return !FindSyncedFile(walletPath, deviceName);
}

WizardResult CPalvaneApp::Launch(char16_t* walletPathBuffer)
{
    // An unterminated buffer gives an empty path, so the run returns early below. As a result,
    // *original is dereferenced only when a terminator was found.
    const std::optional<QString> original = BufferText(walletPathBuffer);
    m_state.walletPath = original.value_or(QString());
    m_state.result = WizardWalletUnchanged;
    // The sheet needs the caller's widgets application.
    if (m_state.walletPath.isEmpty() ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return WizardWalletUnchanged;
    }

    m_state.titleFont = CreateTitleFont();
    {
        // The block ends the sheet's life, and its pages' lives, before the title font they were
        // given is cleared.
        CPalvaneSheet sheet(m_state, QApplication::activeWindow());
        sheet.exec();
    }
    m_state.titleFont = QFont();

    if (m_state.walletPath != *original) {
        // A new path that does not fit leaves the buffer as it was and reports no change, so the
        // caller never opens a cut-off path.
        if (!FitsPathBuffer(m_state.walletPath)) {
            return WizardWalletUnchanged;
        }
        // size() + 1 also copies the terminating zero that QString keeps after its data.
        std::copy_n(reinterpret_cast<const char16_t*>(m_state.walletPath.utf16()),
                    m_state.walletPath.size() + 1, walletPathBuffer);
    }
    return m_state.result;
}
