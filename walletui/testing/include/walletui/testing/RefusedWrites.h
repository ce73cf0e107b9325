#pragma once

// A wallet that refuses changes for a reason of its own, neither a change of its password by
// another program nor damage: what the user is then told is each command's own message.

#include "walletui/WriteFailure.h"
#include "walletui/testing/OwnConnection.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/WalletDamage.h"

#include <QString>
#include <string>

// Statements that make a connection turn down every insert, change and removal of a card or a
// category (temporary triggers that abort them, so that what the wallet holds stays readable
// and the file is untouched: triggers another program adds to the file are damage).
inline QString RefusingCardAndCategoryWrites()
{
    QString sql;
    for (const char* table : {"Card", "Category"}) {
        for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
            sql += QStringLiteral("CREATE TEMP TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END;")
                       .arg(QLatin1String(table), QLatin1String(change));
        }
    }
    return sql;
}

// Statements that make a connection turn down the removal of a template, as above.
inline QString RefusingTemplateDeletes()
{
    return QStringLiteral("CREATE TEMP TRIGGER refuse_template_delete BEFORE DELETE ON Template "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

// Why the wallet refuses a change.
enum class Refusal
{
    ChangedElsewhere, // another program gave it a new password (ChangePasswordElsewhere)
    Refused, // it turns changes down for a reason of its own (RefusingCardAndCategoryWrites)
};

// Makes the wallet at walletPath refuse changes for that reason; a refusal of its own is made
// on the program's engine connection to it (OwnConnection.h).
inline void MakeWalletRefuse(const QString& walletPath, void* programConnection, Refusal refusal)
{
    if (refusal == Refusal::ChangedElsewhere) {
        ChangePasswordElsewhere(walletPath);
    } else {
        ExecuteOnConnection(programConnection, RefusingCardAndCategoryWrites());
    }
}

// The same for a test wallet (TestWalletFile, ItemViewTestWallet) the program uses through the
// wallet's own connection.
template <typename Wallet>
void MakeWalletRefuse(Wallet& wallet, Refusal refusal)
{
    if (refusal == Refusal::ChangedElsewhere) {
        ChangePasswordElsewhere(wallet.Path());
    } else {
        wallet.ExecuteOnOwnConnection(RefusingCardAndCategoryWrites());
    }
}

// A connection that reads the wallet as it stands after refusing for that reason: own, still
// open with the password it holds, when the wallet turns changes down; otherwise fresh, opened
// with the other program's password.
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
