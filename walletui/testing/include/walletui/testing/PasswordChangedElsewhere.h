#pragma once

#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "walletui/WalletText.h"
#include "walletui/testing/WalletContents.h"

#include <QString>
#include <gtest/gtest.h>

// Another program, through a connection of its own, gives the wallet (password "secret") a new
// password, "other secret", as the change-password flow does: every category and card is
// written again under it. A connection opened before may no longer read or write under the old
// one.
inline void ChangePasswordElsewhere(const QString& walletPath)
{
    CDataLayer other;
    ASSERT_EQ(other.Connect(ToText(walletPath)), CDataLayer::ConnectOk);
    ASSERT_EQ(other.Authenticate(u"secret"), 1);
    CCategoryList categories;
    CCardList cards;
    ASSERT_EQ(other.Load(&categories, 0), 1);
    ASSERT_EQ(other.Load(&cards, 0, 0), 1);
    CTransaction transaction(other);
    ASSERT_EQ(other.SetPassword(CDataLayer::PasswordAlphanumeric, u"other secret"), 1);
    for (int index = 0; index < categories.GetCount(); ++index) {
        categories.GetCategory(index)->SetDirty(1);
        ASSERT_EQ(other.Save(categories.GetCategory(index)), 1);
    }
    for (int index = 0; index < cards.GetCount(); ++index) {
        ASSERT_EQ(other.Save(cards.GetCard(index)), 1);
    }
    ASSERT_EQ(transaction.Commit(), 1);
}

// The wallet's content as a program opening it now reads it, with the other program's password.
inline QStringList WalletContentsAfterChange(const QString& walletPath)
{
    CDataLayer reader;
    EXPECT_EQ(reader.Connect(ToText(walletPath)), CDataLayer::ConnectOk);
    EXPECT_EQ(reader.Authenticate(u"other secret"), 1);
    return WalletContents(reader);
}

// What the user is told when the wallet refused a write or a load because of that.
inline QString ChangedElsewhereMessage()
{
    return QStringLiteral("The wallet was changed by another program. Open it again to see the "
                          "changes; nothing was saved.");
}
