/*
 * Maps a link number to a fixed web address through a switch. The two product-page numbers share
 * one address, and any other number, negative ones included, falls through to the default home
 * page.
 */
#include "WebLinks.h"

namespace {

constexpr int kSupportPage = 4;
constexpr int kProductPageFromTemplates = 14;
constexpr int kProductPageFromAbout = 27;
constexpr int kDownloadPage = 29;
constexpr int kQuestionsPage = 30;
constexpr int kCustomIconsPage = 41;

} // namespace

QString GetWebLink(int linkNumber)
{
    switch (linkNumber) {
    case kSupportPage:
        return QStringLiteral("https://www.delcora.example/support");
    case kProductPageFromTemplates:
    case kProductPageFromAbout:
        return QStringLiteral("https://www.delcora.example/vessik");
    case kDownloadPage:
        return QStringLiteral("https://www.delcora.example/vessik/download");
    case kQuestionsPage:
        return QStringLiteral("https://www.delcora.example/vessik/faq");
    case kCustomIconsPage:
        return QStringLiteral("https://www.delcora.example/vessik/custom-icons");
    default:
        return QStringLiteral("https://www.delcora.example/");
    }
}
