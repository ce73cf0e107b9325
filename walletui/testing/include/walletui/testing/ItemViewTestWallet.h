#pragma once

// Fixtures of the card list and category tree tests: a wallet installed as the program's
// current wallet, with the rest of the program's services, a way to reach the wallet file
// behind the data layer's back, and a script for the context menus the controls pop up.

#include "brennic/DataLayer.h"
#include "testsupport/WaitUntil.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TestProgramServices.h"
#include "walletui/testing/WalletDamage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class ItemViewTestWallet
{
public:
    // A wallet made from the template wallet at the given place inside a fresh folder.
    explicit ItemViewTestWallet(const QString& relativePath = QStringLiteral("My Wallet.vk2"))
        : m_path(m_folder.filePath(relativePath))
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        EXPECT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), m_path));
        auto layer = std::make_unique<CDataLayer>();
        EXPECT_EQ(layer->Connect(ToText(m_path)), CDataLayer::ConnectNoPassword);
        EXPECT_EQ(layer->SetPassword(CDataLayer::PasswordAlphanumeric, u"secret"), 1);
        m_layer = layer.get();
        services.Holder().Install(std::move(layer));
    }

    CDataLayer& Layer() { return *m_layer; }
    const QString& Path() const { return m_path; }

    int AddCategory(const QString& name, int parentId = 0)
    {
        CCategory category;
        category.SetName(ToText(name));
        category.SetCategoryId(parentId);
        EXPECT_EQ(m_layer->Save(&category), 1);
        return static_cast<int>(category.GetId());
    }

    int AddCard(const QString& name, int categoryId, bool favorite = false)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(categoryId);
        card.SetFavorite(favorite ? 1 : 0);
        EXPECT_EQ(m_layer->Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    bool HasCategory(int id)
    {
        CCategory category;
        category.SetId(id);
        return m_layer->Load(&category) == 1;
    }

    bool HasCard(int id)
    {
        CCard card;
        card.SetId(id);
        return m_layer->Load(&card, 1) == 1;
    }

    // The parent of a stored category; -1 when it is gone.
    int ParentOf(int categoryId)
    {
        CCategory category;
        category.SetId(categoryId);
        return m_layer->Load(&category) == 1 ? category.GetCategoryId() : -1;
    }

    // The category of a stored card; -1 when it is gone.
    int CategoryOf(int cardId)
    {
        CCard card;
        card.SetId(cardId);
        return m_layer->Load(&card, 1) == 1 ? card.GetCategoryId() : -1;
    }

    int Rows(const char* table) { return m_layer->CountRows(table); }

    // Runs a statement on the wallet file through a connection of its own, as another program
    // would.
    void ExecuteSql(const QString& sql) { ExecuteSqlElsewhere(m_path, sql); }

private:
    QTemporaryDir m_folder;
    QString m_path;
    CDataLayer* m_layer = nullptr;

public:
    // After the folder: the wallet is closed before its file goes.
    TestProgramServices services;
    CItemClipboard& clipboard = services.Clipboard();
};

// Waits for the next popup menu, records its items and then chooses a command (by its
// identifier) or, with 0, closes it without a choice. A menu that never shows fails Wait.
class ContextMenuScript : public QObject
{
public:
    explicit ContextMenuScript(int choice = 0) : m_choice(choice)
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start();
    }

    bool Shown() const { return m_shown; }
    const ContextMenuLayout& Items() const { return m_items; }

    // The item of the command, when the menu showed it.
    std::optional<ContextMenuEntry> Entry(int commandId) const
    {
        for (const ContextMenuEntry& entry : m_items) {
            if (entry.commandId == commandId) {
                return entry;
            }
        }
        return std::nullopt;
    }

    // The command identifiers of the items shown, 0 for separators.
    std::vector<int> Commands() const
    {
        std::vector<int> commands;
        for (const ContextMenuEntry& entry : m_items) {
            commands.push_back(entry.commandId);
        }
        return commands;
    }

    bool Wait()
    {
        return testsupport::WaitUntil([this] { return m_shown; });
    }

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || m_shown) {
            return;
        }
        m_shown = true;
        m_poll.stop();
        for (QAction* action : menu->actions()) {
            m_items.push_back(action->isSeparator()
                                  ? ContextMenuEntry{}
                                  : ContextMenuEntry{action->data().toInt(), action->text(),
                                                     action->isEnabled()});
            if (!action->isSeparator() && action->data().toInt() == m_choice) {
                menu->setActiveAction(action);
            }
        }
        if (m_choice != 0 && menu->activeAction() != nullptr) {
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    }

    int m_choice;
    QTimer m_poll;
    bool m_shown = false;
    ContextMenuLayout m_items;
};
