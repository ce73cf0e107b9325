/*
 * Tests the desktop copy button beside read-only field edits, and the secret clipboard it copies
 * through. The fixture installs desktop settings, hooks that create buttons with the desktop
 * functions, and a SecretClipboard service, all for the lifetime of each test. The clipboard
 * starts each test holding "before". ButtonBeside builds a field and an edit bound to it inside a
 * shown window, then returns the button that edit created. The tests cover copied text, the
 * password hint, masking, empty values, colours, and when a secret is cleared: at shut-down, only
 * while the clipboard still holds it, and when its lifetime ends.
 */
#include "CopyButton.h"

#include "brennic/Field.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppSettings.h"
#include "walletui/CustomEdit.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/SecretClipboard.h"
#include "walletui/WalletText.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Clipboard format whose value "secret" marks a copied password; IsMarkedSecret reads it.
const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");

// The desktop shell's copy-button hooks, as the main frame provides them.
class CopyButtonHooks : public DesktopEditionHooks
{
public:
    QWidget* CreateCopyButton(QWidget& edit) override { return ::CreateCopyButton(edit); }
    void SetCopyButtonBackColor(QWidget& button, const QColor& color) override
    {
        ::SetCopyButtonBackColor(button, color);
    }
};

QClipboard& Clipboard()
{
    return *QGuiApplication::clipboard();
}

bool IsMarkedSecret()
{
    const QMimeData* data = Clipboard().mimeData();
    return data != nullptr && data->data(kSecretHint) == QByteArrayLiteral("secret");
}

// A read-only field edit of the given type beside its copy button in a shown window; the
// clipboard starts with "before" on it.
class CopyButtonTest : public DesktopEditionTest
{
protected:
    CopyButtonTest() { Clipboard().setText(QStringLiteral("before")); }
    // Clearing in the destructor keeps a secret from one test off the clipboard for the next.
    ~CopyButtonTest() override { m_secrets.ClearSecret(); }

    CCopyButton& ButtonBeside(CField::FieldType type, const QString& value)
    {
        m_field = std::make_unique<CField>(3, 1, u"Value", type);
        m_edit = new CCustomEdit;
        m_edit->setReadOnly(true);
        m_edit->SetFieldType(m_field.get());
        m_edit->setText(value);
        // The button appears when the edit is created inside a parent; an edit without one gets
        // none, as a later test shows.
        m_edit->Create(&m_window, 4001);
        m_window.show();
        auto* button = qobject_cast<CCopyButton*>(m_edit->GetCopyButton());
        EXPECT_NE(button, nullptr);
        return *button;
    }

    CAppSettings m_settings{Edition::Desktop};
    ScopedAppSettings m_installedSettings{m_settings};
    CopyButtonHooks m_hooks;
    ScopedEditionHooks m_installedHooks{m_hooks};
    SecretClipboard m_secrets;
    // m_secrets is declared before the object that installs it, so it outlives its installation.
    platform::ScopedService<SecretClipboard> m_installedSecrets{m_secrets};
    std::unique_ptr<CField> m_field;
    QWidget m_window;
    CCustomEdit* m_edit = nullptr;
};

struct CopyCase
{
    CField::FieldType type;
    const char16_t* value;
    bool secret;
};

TEST_F(CopyButtonTest, AClickCopiesTheEditsTextAndMarksOnlyPasswordsSecret)
{
    // The cases include non-ASCII text and a password with a space; only the password type sets
    // the secret hint.
    const CopyCase cases[] = {
        {CField::FieldTypeDefault, u"jane", false},
        {CField::FieldTypeWebAddress, u"http://www.bank.example", false},
        {CField::FieldTypeDefault, u"Zürich € 東京", false},
        {CField::FieldTypePassword, u"pa55 word", true},
    };
    for (const CopyCase& copy : cases) {
        const QString value = FromText(copy.value);
        SCOPED_TRACE(value.toStdString());
        CCopyButton& button = ButtonBeside(copy.type, value);
        EXPECT_EQ(button.parentWidget(), &m_window);
        EXPECT_EQ(button.GetEdit(), m_edit);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(Clipboard().text(), value);
        EXPECT_EQ(IsMarkedSecret(), copy.secret);
        delete m_edit;
    }
}

TEST_F(CopyButtonTest, AMaskedPasswordIsCopiedInClear)
{
    CCopyButton& button = ButtonBeside(CField::FieldTypePassword, QStringLiteral("1234"));
    // The value is masked on screen, yet the click copies the clear text.
    ASSERT_TRUE(m_edit->IsMasked());
    button.click();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("1234"));
    // Copied through the program's clipboard of secrets, which clears it at shut-down.
    m_secrets.ClearSecret();
    EXPECT_TRUE(Clipboard().text().isEmpty());
}

TEST_F(CopyButtonTest, AClickBesideAnEmptyValueLeavesTheClipboardAlone)
{
    ButtonBeside(CField::FieldTypeDefault, QString()).click();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("before"));
    // Copying an empty secret directly also leaves the earlier text in place.
    m_secrets.Copy(QString(), true);
    EXPECT_EQ(Clipboard().text(), QStringLiteral("before"));
}

TEST_F(CopyButtonTest, AnEditWithoutParentGetsNoButton)
{
    CCustomEdit edit;
    // CreateCopyButton returns null for an edit that has no parent.
    EXPECT_EQ(CreateCopyButton(edit), nullptr);
}

TEST_F(CopyButtonTest, TheButtonIsFilledWithTheEditsBackgroundAndEtchedWhilePressed)
{
    CCopyButton& button = ButtonBeside(CField::FieldTypeDefault, QStringLiteral("jane"));
    // The button starts with the palette's Base colour and follows any colour later set on the
    // edit.
    EXPECT_EQ(button.GetBackColor(), QApplication::palette().color(QPalette::Base));
    m_edit->SetBackColor(QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(button.GetBackColor(), QColor(0x20, 0x40, 0x60));

    button.resize(24, 24);
    // The top-left pixel of a 24 by 24 grab shows the fill colour; pressed, that pixel differs.
    EXPECT_EQ(button.grab().toImage().pixelColor(0, 0), QColor(0x20, 0x40, 0x60));
    button.setDown(true);
    EXPECT_NE(button.grab().toImage().pixelColor(0, 0), QColor(0x20, 0x40, 0x60));
}

TEST_F(CopyButtonTest, ASecretIsClearedAtShutDownWhileTheClipboardStillHoldsIt)
{
    m_secrets.Copy(QStringLiteral("pa55"), true);
    m_secrets.ClearSecret();
    EXPECT_TRUE(Clipboard().text().isEmpty());
}

TEST_F(CopyButtonTest, WhatWasCopiedAfterTheSecretIsNeverCleared)
{
    // Something else took the clipboard meanwhile.
    m_secrets.Copy(QStringLiteral("pa55"), true);
    // The clipboard no longer holds the secret, so ClearSecret leaves the other program's text
    // alone.
    Clipboard().setText(QStringLiteral("other program"));
    m_secrets.ClearSecret();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("other program"));

    // This program copied a plain value after the secret.
    m_secrets.Copy(QStringLiteral("pa55"), true);
    m_secrets.Copy(QStringLiteral("jane"), false);
    m_secrets.ClearSecret();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("jane"));

    // A plain value is never cleared, even when it reads like a secret copied before.
    m_secrets.Copy(QStringLiteral("pa55"), false);
    m_secrets.ClearSecret();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("pa55"));
}

TEST_F(CopyButtonTest, ASecretIsClearedWhenItsTimeIsUp)
{
    // The default lifetime is 30 seconds, and processing pending events right after the copy does
    // not clear it.
    EXPECT_EQ(m_secrets.Lifetime(), 30s);
    m_secrets.Copy(QStringLiteral("kept"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(Clipboard().text(), QStringLiteral("kept"));

    // With a zero lifetime the secret is still there right after Copy and is cleared only later;
    // WaitUntil polls for that.
    m_secrets.SetLifetime(0ms);
    m_secrets.Copy(QStringLiteral("pa55"), true);
    EXPECT_EQ(Clipboard().text(), QStringLiteral("pa55"));
    EXPECT_TRUE(testsupport::WaitUntil([] { return Clipboard().text().isEmpty(); }));
}

} // namespace
