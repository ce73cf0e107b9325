/*
 * Checks GetWebLink's numbered addresses: listed numbers give fixed pages, and unlisted numbers,
 * including 28, which lies between listed ones, 42 and -4, give the same address as number 0. Each
 * link must also parse strictly as an https URL.
 */
#include "WebLinks.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(WebLinksTest, EachLinkNumberLeadsToItsPage)
{
    const QString home = GetWebLink(0);
    const struct
    {
        int number;
        QString expected;
    } cases[] = {
        {4, "https://www.delcora.example/support"},
        {14, "https://www.delcora.example/vessik"},
        {27, "https://www.delcora.example/vessik"},
        {29, "https://www.delcora.example/vessik/download"},
        {30, "https://www.delcora.example/vessik/faq"},
        {41, "https://www.delcora.example/vessik/custom-icons"},
        {0, "https://www.delcora.example/"},
        {1, home},
        {28, home},
        {42, home},
        {-4, home},
    };
    for (const auto& c : cases) {
        const QString link = GetWebLink(c.number);
        EXPECT_EQ(link, c.expected) << c.number;
        // StrictMode makes isValid fail on characters the URL grammar does not allow, so the
        // fallback links are checked as well as the listed ones.
        const QUrl url(link, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << c.number;
        EXPECT_EQ(url.scheme(), "https") << c.number;
    }
}

} // namespace
