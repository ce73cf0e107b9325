#pragma once

#include "LegacyObjects.h"
#include "QuistorApp.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace legacy {

// An earlier-generation wallet document, loaded whole from its compound file. Loading sets
// the application's cipher mode from the header; resetting returns it to 1.
class CWallet
{
public:
    using Settings = std::array<std::int32_t, 11>;

    explicit CWallet(CQuistorApp& app) : m_app(app) {}
    CWallet(const CWallet&) = delete;
    CWallet& operator=(const CWallet&) = delete;

    // Resets the document and loads the file's stream "W" (inside storage "D", else at the
    // root). False when the file cannot be opened exclusively, the stream is missing, the
    // content is damaged (then the document is reset again) or the version is below 1.0.
    bool OnOpenDocument(std::u16string_view path);

    // Reads the header and the three lists, decrypting every secret text.
    // Throws CArchiveError when the archive is damaged.
    void Serialize(CArchiveReader& archive);
    // The storing direction: the same fields in the same order, every secret text encrypted
    // under the wallet's cipher mode (which becomes the application's). Nothing in the
    // exporter stores a wallet.
    void Serialize(CArchiveWriter& archive) const;

    void DeleteContents();

    float GetVersion() const { return m_version; }
    std::int32_t GetCipherMode() const { return m_cipherMode; }
    // The decrypted password; empty when the wallet has none.
    const std::u16string& GetPassword() const { return m_password; }
    // Carried from the header, unused here.
    const Settings& GetSettings() const { return m_settings; }
    const CCardList& GetCards() const { return m_cards; }
    const CCardTemplateList& GetTemplates() const { return m_templates; }
    const CCategoryList& GetCategories() const { return m_categories; }

    // The content a stored wallet is made of.
    void SetVersion(float version) { m_version = version; }
    void SetCipherMode(std::int32_t mode) { m_cipherMode = mode; }
    void SetPassword(std::u16string_view password) { m_password = password; }
    void SetSettings(const Settings& settings) { m_settings = settings; }
    CCardList& Cards() { return m_cards; }
    CCardTemplateList& Templates() { return m_templates; }
    CCategoryList& Categories() { return m_categories; }

private:
    static constexpr float kDefaultVersion = 2.0f;
    static constexpr float kOldestVersion = 1.0f;
    static constexpr Settings kDefaultSettings{1, 0, 0, 0, 0, 15, 1, 1, 0, 0xFFFFFF, 0};

    CQuistorApp& m_app;
    std::u16string m_password;
    std::int32_t m_cipherMode = CEncryption::Xtea;
    float m_version = kDefaultVersion;
    Settings m_settings = kDefaultSettings;
    CCardList m_cards;
    CCardTemplateList m_templates;
    CCategoryList m_categories;
};

} // namespace legacy
