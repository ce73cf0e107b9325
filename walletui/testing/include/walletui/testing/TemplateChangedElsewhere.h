#pragma once

#include "brennic/DataLayer.h"
#include "walletui/WalletText.h"

#include <QString>
#include <gtest/gtest.h>

// Another program, through a connection of its own, removes a field from a template of the
// wallet (password "secret") as its template editor does: the field and its cards' values go.
inline void RemoveFieldElsewhere(const QString& walletPath, const QString& templateId, int fieldId)
{
    CDataLayer other;
    ASSERT_EQ(other.Connect(ToText(walletPath)), CDataLayer::ConnectOk);
    ASSERT_EQ(other.Authenticate(u"secret"), 1);
    CTemplate templ;
    templ.SetTemplateId(ToText(templateId));
    ASSERT_EQ(other.Load(&templ, 0), 1);
    ASSERT_EQ(templ.GetFields()->DeleteField(fieldId), 1);
    ASSERT_EQ(other.Save(&templ), 1);
}

// The field of the template that the card inspector shows last: the one of the highest order.
inline int LastFieldOf(CDataLayer& wallet, const QString& templateId)
{
    CTemplate templ;
    templ.SetTemplateId(ToText(templateId));
    EXPECT_EQ(wallet.Load(&templ, 0), 1);
    const CField* last = nullptr;
    for (int index = 0; index < templ.GetFields()->GetCount(); ++index) {
        const CField* field = templ.GetFields()->GetFieldByIndex(index);
        if (last == nullptr || field->GetOrder() > last->GetOrder()) {
            last = field;
        }
    }
    return last != nullptr ? last->GetId() : 0;
}
