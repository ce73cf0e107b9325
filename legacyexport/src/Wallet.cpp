/*
 * Loads a legacy wallet from a compound file's stream and reads or writes its content in one fixed
 * order: version, cipher mode, password, eleven settings, then the card, template and category
 * lists. Reading hands the header's cipher mode to the application before any secret text is
 * decrypted, and DeleteContents returns the document and that mode to their defaults.
 */
#include "Wallet.h"

#include "SSFile.h"

#include <new>

namespace legacy {

bool CWallet::OnOpenDocument(std::u16string_view path)
{
    CSSFile file;
    if (!file.Open(path)) {
        return false;
    }
    file.OpenStorage("D"); // without it, "W" is looked up at the root
    const auto stream = file.OpenStream("W");
    if (!stream) {
        return false;
    }
    // Reset first, so a failed or partial load never mixes with earlier content.
    DeleteContents();
    try {
        CArchiveReader archive(stream.get());
        Serialize(archive);
    } catch (const CArchiveError&) {
        DeleteContents();
        return false;
    } catch (const std::bad_alloc&) {
        DeleteContents();
        return false;
    }
    // Checked only after loading, so a file older than 1.0 is read in full yet reported as false.
    return !(m_version < kOldestVersion);
}

void CWallet::Serialize(CArchiveReader& archive)
{
    m_version = archive.ReadFloat();
    m_cipherMode = archive.ReadInt32();
    m_password = archive.ReadString();
    for (std::int32_t& setting : m_settings) {
        setting = archive.ReadInt32();
    }

    // The header's mode reaches the application before the password and the three lists below are
    // decrypted.
    m_app.SetCipherMode(m_cipherMode);
    m_password = m_app.CryptText(m_password, false);

    m_cards.Serialize(archive, m_app);
    m_templates.Serialize(archive, m_app);
    m_categories.Serialize(archive, m_app);
}

void CWallet::Serialize(CArchiveWriter& archive) const
{
    m_app.SetCipherMode(m_cipherMode);
    archive.WriteFloat(m_version)
        .WriteInt32(m_cipherMode)
        .WriteString(m_app.CryptText(m_password, true));
    for (const std::int32_t setting : m_settings) {
        archive.WriteInt32(setting);
    }
    m_cards.Serialize(archive, m_app);
    m_templates.Serialize(archive, m_app);
    m_categories.Serialize(archive, m_app);
}

void CWallet::DeleteContents()
{
    m_password.clear();
    m_version = kDefaultVersion;
    m_cipherMode = CEncryption::Xtea;
    m_settings = kDefaultSettings;
    m_app.SetCipherMode(CEncryption::Xtea);
    m_cards.Clear();
    m_templates.Clear();
    m_categories.Clear();
}

} // namespace legacy
