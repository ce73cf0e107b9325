#include "platform/ShellOpen.h"

#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <optional>

namespace platform {
namespace {

std::optional<QStringView> afterScheme(QStringView address, QStringView scheme)
{
    // The size check guarantees a character after the scheme, which must be a colon; e.g.
    // "MAILTO:x" gives "x", while "mailto" alone or "mailtox:" gives nothing.
    if (address.size() > scheme.size() && address.startsWith(scheme, Qt::CaseInsensitive) &&
        address.at(scheme.size()) == u':') {
        return address.mid(scheme.size() + 1);
    }
    return std::nullopt;
}

// Everything after the scheme is the address itself, percent-encoded: a "?", "&" or "#" the
// user typed can never add a query, headers or attachments to it.
std::optional<QUrl> opaqueUrl(const QString& scheme, QStringView rest)
{
    if (rest.trimmed().isEmpty()) {
        return std::nullopt;
    }
    QUrl url;
    url.setScheme(scheme);
    url.setPath(rest.toString(), QUrl::DecodedMode);
    return url;
}

std::optional<QUrl> webUrl(QStringView address)
{
    QString text = address.toString();
    if (address.startsWith(u"www.", Qt::CaseInsensitive)) {
        text.prepend(QStringLiteral("http://"));
    }
    const QUrl url(text, QUrl::TolerantMode);
    const bool isWeb = url.scheme() == u"http" || url.scheme() == u"https";
    if (!url.isValid() || !isWeb || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> addressUrl(QStringView address)
{
    const QStringView text = address.trimmed();
    if (const auto mailbox = afterScheme(text, u"mailto")) {
        return opaqueUrl(QStringLiteral("mailto"), *mailbox);
    }
    if (const auto number = afterScheme(text, u"tel")) {
        return opaqueUrl(QStringLiteral("tel"), *number);
    }
    return webUrl(text);
}

OpenResult openUrl(const std::optional<QUrl>& url)
{
    if (!url) {
        return OpenResult::Refused;
    }
    return UrlOpener::current().openUrl(*url) ? OpenResult::Opened : OpenResult::Failed;
}

} // namespace

OpenResult ShellOpen::open(QStringView address)
{
    return openUrl(addressUrl(address));
}

OpenResult ShellOpen::openFolder(const QString& folder)
{
    // Only an existing directory reaches the opener, and it goes as an absolute file URL.
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return OpenResult::Refused;
    }
    return openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace platform
