#pragma once

#include "brennic/DataLayer.h"
#include "walletui/WalletText.h"

#include <QString>
#include <gtest/gtest.h>

// Another program, through a connection of its own, gives the wallet (password "secret") a new
// password, "other secret": a connection opened before may no longer write under the old one.
inline void ChangePasswordElsewhere(const QString& walletPath)
{
    CDataLayer other;
    ASSERT_EQ(other.Connect(ToText(walletPath)), CDataLayer::ConnectOk);
    ASSERT_EQ(other.Authenticate(u"secret"), 1);
    ASSERT_EQ(other.SetPassword(CDataLayer::PasswordAlphanumeric, u"other secret"), 1);
}

// What the user is told when the wallet refused a write because of that.
inline QString ChangedElsewhereMessage()
{
    return QStringLiteral("The wallet was changed by another program. Open it again to see the "
                          "changes; nothing was saved.");
}
