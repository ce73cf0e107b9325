#pragma once

// A wallet that refuses changes for a reason of its own, neither a change of its password by
// another program nor damage: what the user is then told is each command's own message.

#include "walletui/WriteFailure.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/WalletDamage.h"

#include <QString>
#include <string>

// Another program makes the wallet turn down every insert, change and removal of a card or a
// category (triggers that abort them); what the wallet holds stays readable.
inline void RefuseCardAndCategoryWrites(const QString& walletPath)
{
    QString sql;
    for (const char* table : {"Card", "Category"}) {
        for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
            sql += QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END;")
                       .arg(QLatin1String(table), QLatin1String(change));
        }
    }
    ExecuteSqlElsewhere(walletPath, sql);
}

// Why the wallet refuses a change.
enum class Refusal
{
    ChangedElsewhere, // another program gave it a new password (ChangePasswordElsewhere)
    Refused,          // it turns changes down for a reason of its own (RefuseCardAndCategoryWrites)
};

// Makes the wallet refuse changes for that reason.
inline void MakeWalletRefuse(const QString& walletPath, Refusal refusal)
{
    if (refusal == Refusal::ChangedElsewhere) {
        ChangePasswordElsewhere(walletPath);
    } else {
        RefuseCardAndCategoryWrites(walletPath);
    }
}

// A connection that reads the wallet as it stands after refusing for that reason: own, still
// open with the old password, when the wallet turns changes down (a new connection would take
// the file, with its triggers, for no wallet); otherwise fresh, opened with the other program's
// password.
inline CDataLayer& ReaderAfterRefusal(Refusal refusal, CDataLayer* own, CDataLayer& fresh,
                                      const QString& walletPath)
{
    if (refusal == Refusal::Refused && own != nullptr) {
        return *own;
    }
    EXPECT_EQ(fresh.Connect(ToText(walletPath)), CDataLayer::ConnectOk);
    EXPECT_EQ(fresh.Authenticate(u"other secret"), 1) << "the other program's password holds";
    return fresh;
}

// The end of a test's name that tells the reason.
inline std::string RefusalName(Refusal refusal)
{
    return refusal == Refusal::ChangedElsewhere ? "_ChangedElsewhere" : "_Refused";
}
