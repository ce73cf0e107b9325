#pragma once

#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "walletui/WalletText.h"

#include <QStringList>
#include <gtest/gtest.h>

// Every category and card of the wallet with its decrypted texts, one line each: what a test
// compares before and after a step that must leave the wallet as it was.
inline QStringList WalletContents(CDataLayer& layer)
{
    QStringList lines;
    CCategoryList categories;
    EXPECT_EQ(layer.Load(&categories, 0), 1);
    for (int index = 0; index < categories.GetCount(); ++index) {
        const CCategory* category = categories.GetCategory(index);
        lines << QStringLiteral("category %1 in %2: %3")
                     .arg(category->GetId())
                     .arg(category->GetCategoryId())
                     .arg(FromText(category->GetName()));
    }
    CCardList headers;
    EXPECT_EQ(layer.Load(&headers, 1, 0), 1);
    for (int index = 0; index < headers.GetCount(); ++index) {
        CCard card;
        card.SetId(headers.GetCard(index)->GetId());
        EXPECT_EQ(layer.Load(&card, 0), 1);
        QString line = QStringLiteral("card %1 in %2: %3 | %4")
                           .arg(card.GetId())
                           .arg(card.GetCategoryId())
                           .arg(FromText(card.GetName()), FromText(card.GetNotes()));
        const CFieldList* fields = card.GetFields();
        for (int field = 0; field < fields->GetCount(); ++field) {
            line += QStringLiteral(" | %1=%2")
                        .arg(fields->GetFieldByIndex(field)->GetId())
                        .arg(FromText(fields->GetFieldByIndex(field)->GetValue()));
        }
        lines << line;
    }
    return lines;
}
