#pragma once

// A wallet for tests of the shared interface: a copy of the template wallet in a temporary
// folder, connected and given a password, with helpers that add categories and cards.

#include "brennic/DataLayer.h"
#include "walletui/WalletText.h"
#include "walletui/testing/OwnConnection.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TestWalletFile
{
public:
    TestWalletFile() : m_path(m_folder.filePath(QStringLiteral("wallet.vk2")))
    {
        EXPECT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), m_path));
        {
            const testsupport::EngineConnectionWatch watch;
            EXPECT_EQ(layer.Connect(ToText(m_path)), CDataLayer::ConnectNoPassword);
            m_connection = watch.Last();
        }
        EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"secret"), 1);
    }

    const QString& Path() const { return m_path; }
    // Runs statements on the layer's own engine connection (OwnConnection.h).
    void ExecuteOnOwnConnection(const QString& sql) { ExecuteOnConnection(m_connection, sql); }

    // A category under parentId (0 for the top level); its identifier.
    int AddCategory(const QString& name, int parentId = 0)
    {
        CCategory category;
        category.SetName(ToText(name));
        category.SetCategoryId(parentId);
        EXPECT_EQ(layer.Save(&category), 1);
        return static_cast<int>(category.GetId());
    }

    // A card in the category; its identifier.
    int AddCard(const QString& name, int categoryId, bool favorite = false)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(categoryId);
        card.SetFavorite(favorite ? 1 : 0);
        EXPECT_EQ(layer.Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    CDataLayer layer;

private:
    QTemporaryDir m_folder;
    QString m_path;
    void* m_connection = nullptr;
};
