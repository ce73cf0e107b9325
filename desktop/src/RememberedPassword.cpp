/*
 * Keeps remembered login passwords as binary values under one key of the current user's registry,
 * one value per wallet, named by its store identifier. The password's UTF-16LE bytes go through
 * the user secret protector, with the value name passed as the data the result is bound to. Saving
 * either writes the new value or deletes the existing one, so no older password stays behind.
 * Loading yields an empty string whenever a step fails.
 */
#include "RememberedPassword.h"

#include "brennic/DataLayer.h"
#include "platform/Registry.h"
#include "platform/UiPrompts.h"
#include "platform/UserSecretProtector.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"

#include <QUuid>
#include <QtEndian>
#include <optional>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;

namespace {

constexpr int kPasswordNotForgottenText = 922;

const QUuid kRememberedPasswordIdentifier(QStringLiteral("{B098904E-1D30-4C38-860B-002D6F54518A}"));

RegKey CurrentUser()
{
    return platform::Registry::forMachine(platform::Machine::Desktop)
        .root(platform::RegRoot::CurrentUser);
}

// The wallet's value name, which is also what its protected password is bound to.
QString ValueName(const CDataLayer& layer)
{
    return QString::number(layer.GetStoreId());
}

QByteArray Utf16LittleEndian(const QString& text)
{
    // Two bytes per UTF-16 unit, always in little-endian order whatever the machine's own order
    // is.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

std::optional<QString> FromUtf16LittleEndian(const QByteArray& bytes)
{
    // An odd byte count cannot hold whole UTF-16 units, so it counts as unreadable.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    // For example, 10 bytes give a string of 5 units.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), text.size(), text.data());
    return text;
}

// Whether the store holds a value for the wallet, whether or not it can be read back.
bool HasRememberedValue(const QString& name)
{
    RegKey key;
    platform::RegValue value;
    // Both steps must succeed; a missing key or a missing value counts as nothing remembered.
    return key.open(CurrentUser(), RememberedPasswordKeyPath(), RegAccess::Read) == RegResult::Ok &&
           key.queryValue(name, value) == RegResult::Ok;
}

} // namespace

QString RememberedPasswordKeyPath()
{
    return GetStoreKeyPath(kRememberedPasswordIdentifier);
}

bool SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember)
{
    const QString name = ValueName(layer);
    RegKey key;
    if (key.create(CurrentUser(), RememberedPasswordKeyPath(), RegAccess::ReadWrite) !=
        RegResult::Ok) {
        // When the key cannot be created or opened, nothing can be stored or removed, so success
        // means only that no earlier value is there to stay remembered.
        return !HasRememberedValue(name);
    }
    if (remember) {
        const std::optional<QByteArray> blob = platform::UserSecretProtector::current().Protect(
            Utf16LittleEndian(password), name.toUtf8());
        // A failed protection or write falls through to the deletion below, as does remember being
        // false.
        if (blob && key.setBinary(name, *blob) == RegResult::Ok) {
            return true;
        }
    }
    // Without the new password stored nothing is kept, so no earlier password outlives this
    // login.
    const RegResult removed = key.deleteValue(name);
    // A value that is already absent counts as forgotten.
    return removed == RegResult::Ok || removed == RegResult::NotFound;
}

bool ReplaceRememberedPassword(CDataLayer& layer, const QString& newPassword)
{
    // A wallet that has no remembered value gets none written, so changing its password never
    // starts remembering one.
    if (!HasRememberedValue(ValueName(layer))) {
        return true;
    }
    return SaveRememberedPassword(layer, newPassword, true);
}

void ReportPasswordNotForgotten(QWidget* owner)
{
    platform::UiPrompts::current().message(
        platform::MessagePrompt{.text = LoadResString(kPasswordNotForgottenText),
                                .icon = platform::PromptIcon::Warning,
                                .buttons = platform::PromptButtons::Ok,
                                .owner = owner});
}

QString LoadRememberedPassword(CDataLayer& layer)
{
    RegKey key;
    if (key.open(CurrentUser(), RememberedPasswordKeyPath(), RegAccess::Read) != RegResult::Ok) {
        return {};
    }
    const QString name = ValueName(layer);
    // Only the protected form counts: a value of any other type is no remembered password.
    QByteArray blob;
    if (key.queryBinary(name, blob) != RegResult::Ok) {
        return {};
    }
    const std::optional<QByteArray> unprotected =
        platform::UserSecretProtector::current().Unprotect(blob, name.toUtf8());
    const std::optional<QString> password =
        unprotected ? FromUtf16LittleEndian(*unprotected) : std::nullopt;
    // A password is cut to kMaxRememberedPasswordLength UTF-16 units; a failed unprotect or an odd
    // byte length gives an empty string.
    return password ? password->left(kMaxRememberedPasswordLength) : QString();
}
