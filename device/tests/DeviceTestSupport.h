#pragma once

// The device program's test fixtures: the build's program folder, a registry of the test's
// own, prompts and dialogs answered by the test, and the application object started on a
// wallet of the test on a chosen device profile.

#include "DeviceProfile.h"
#include "MainFrame.h"
#include "VessikApp.h"
#include "brennic/DataLayer.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/PasswordDialog.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/TestWalletFile.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Runs SQL on the wallet file behind the program's back.
inline void RunSql(const QString& walletPath, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(walletPath.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Writes the bytes into a new file of the folder; its path.
inline QString WriteTestFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

inline DeviceProfile Profile(const char* name)
{
    return *DeviceProfile::FromScreenName(QString::fromLatin1(name));
}

inline QString WalletPathOf(const CDataLayer* wallet)
{
    return wallet != nullptr ? FromText(wallet->GetDbPath()) : QString();
}

// The program started on a device without its settings.
class DeviceProgramTest : public ::testing::Test
{
protected:
    // Starts the program on the wallet (logging in with "secret"); true when it runs.
    bool StartOn(CVessikApp& app, const QString& walletPath)
    {
        m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("secret")));
        const bool started = app.InitInstance({QStringLiteral("vessik-pocket"), walletPath});
        QApplication::processEvents();
        return started;
    }

    TemporaryRegistry m_registry;
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    ModalDialogScript m_dialogs;
    QTemporaryDir m_folder;
};

// The same on each built-in profile.
class DeviceProfileTest : public DeviceProgramTest,
                          public ::testing::WithParamInterface<const char*>
{
protected:
    DeviceProfile CurrentProfile() const { return Profile(GetParam()); }
};
