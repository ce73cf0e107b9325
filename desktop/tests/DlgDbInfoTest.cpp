/*
 * Checks that FormatKilobyteSize rounds byte counts up to whole kilobytes with locale grouping,
 * and that CDlgDbInfo shows the open wallet's path, its category, card and template counts, its
 * file size and the engine library version. The fixture makes US English the default locale for
 * each test and restores the earlier default afterwards, so grouping separators come out as
 * commas. Prompts raised by the dialog go to a scripted object that answers with queued replies
 * and records each message, and the compress tests read those records back. The path tests build
 * their own wallets with long or typical locations and check how the location label fits them.
 */
#include "DlgDbInfo.h"

#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "walletui/ControlIds.h"
#include "walletui/Edition.h"
#include "walletui/FittingLabels.h"
#include "walletui/WalletText.h"
#include "walletui/testing/ItemViewTestWallet.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A missing control is reported as a failure but yields an empty string, so the rest of the test's
// expectations still run.
QString ControlText(const QDialog& dialog, int id)
{
    const auto* label = FindControl<QLabel>(&dialog, id);
    EXPECT_NE(label, nullptr) << id;
    return label != nullptr ? label->text() : QString();
}

// It is passed explicitly in the formatting test and made the default by the fixture, so expected
// texts do not depend on the machine's locale.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(FormatKilobyteSizeTest, RoundsUpToWholeKilobytesWithoutOverflow)
{
    // For example, 1025 bytes is one kilobyte and one byte, so it rounds up to 2 KB. 1263616 is
    // exactly 1234 × 1024, so it shows 1,234 KB with no rounding.
    const struct
    {
        qint64 bytes;
        const char* shown;
    } cases[] = {
        {0, "0 KB"},
        {1, "1 KB"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {1263616, "1,234 KB"},
        // Past 4 GB the size must not wrap around.
        {Q_INT64_C(5) * 1024 * 1024 * 1024 + 1, "5,242,881 KB"},
        {std::numeric_limits<qint64>::max(), "9,007,199,254,740,992 KB"},
    };
    for (const auto& c : cases) {
        // The largest qint64 is one byte short of 9,007,199,254,740,992 × 1024, so rounding up
        // must give exactly that count.
        EXPECT_EQ(FormatKilobyteSize(c.bytes, kEnglish), QString::fromLatin1(c.shown)) << c.bytes;
    }
}

class DlgDbInfoTest : public DesktopEditionTest
{
protected:
    DlgDbInfoTest() { QLocale::setDefault(kEnglish); }
    ~DlgDbInfoTest() override { QLocale::setDefault(m_previousLocale); }

    // Formats the size currently on disk, so a test can compare the dialog's label with the file
    // as it is now. It relies on the default locale set by the constructor.
    QString FileSizeText() const { return FormatKilobyteSize(QFileInfo(m_wallet.Path()).size()); }

    // Adds cards with long notes, so that deleting them leaves much free space in the file.
    void AddBulkyCards(int categoryId, int count)
    {
        // Forty such cards add some 800,000 characters of notes, which is enough for the tenfold
        // shrink the compress test expects.
        const QString notes(20000, QLatin1Char('n'));
        for (int index = 0; index < count; ++index) {
            CCard card;
            card.SetName(ToText(QStringLiteral("Card %1").arg(index)));
            card.SetCategoryId(categoryId);
            card.SetNotes(ToText(notes));
            // An ASSERT failure here leaves only this helper, so the calling test keeps running.
            // Save is expected to return 1 for each card.
            ASSERT_EQ(m_wallet.Layer().Save(&card), 1);
        }
    }

    // This is built before the constructor body runs, so the default-constructed QLocale captures
    // the default that was in force before the fixture replaced it.
    const QLocale m_previousLocale;
    ItemViewTestWallet m_wallet;
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_usePrompts{m_prompts};
};

TEST_F(DlgDbInfoTest, ShowsTheWalletItsCountsSizeAndEngine)
{
    const int business = m_wallet.AddCategory(QStringLiteral("Business"));
    const int personal = m_wallet.AddCategory(QStringLiteral("Personal"));
    m_wallet.AddCard(QStringLiteral("Bank"), business);
    m_wallet.AddCard(QStringLiteral("Shop"), personal);
    m_wallet.AddCard(QStringLiteral("Gym"), personal);
    // Counted straight from the Template table. Requiring more than zero keeps the later equality
    // from passing on two zeros.
    const int templates = m_wallet.Rows("Template");
    ASSERT_GT(templates, 0);

    // The dialog is never shown and its labels are read right after construction, so it must fill
    // them in while it is built.
    const CDlgDbInfo dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wallet Information"));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::Location), m_wallet.Path());
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::CategoryCount), QStringLiteral("2"));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::CardCount), QStringLiteral("3"));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::TemplateCount), QString::number(templates));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::FileSize), FileSizeText());
    EXPECT_TRUE(ControlText(dialog, DlgDbInfoControl::FileSize).endsWith(QStringLiteral(" KB")));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::LibraryVersion),
              QString::fromUtf8(m_wallet.Layer().GetDBLibVersion()));
    // A non-empty value rules out both sides agreeing on an empty version string.
    EXPECT_FALSE(ControlText(dialog, DlgDbInfoControl::LibraryVersion).isEmpty());
}

TEST_F(DlgDbInfoTest, AWalletFileThatIsGoneShowsNoSizeButEverythingElse)
{
    m_wallet.AddCategory(QStringLiteral("Business"));
    // The file is deleted while the wallet stays open, so only the size lookup fails and the
    // counts still come from the open layer.
    ASSERT_TRUE(QFile::remove(m_wallet.Path()));

    const CDlgDbInfo dialog;

    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::FileSize), QStringLiteral("N/A"));
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::Location), m_wallet.Path());
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::CategoryCount), QStringLiteral("1"));
}

TEST_F(DlgDbInfoTest, CompressAfterDeletingCardsShrinksTheFileAndShowsTheNewSize)
{
    const int category = m_wallet.AddCategory(QStringLiteral("Archive"));
    AddBulkyCards(category, 40);
    const int keptCard = m_wallet.AddCard(QStringLiteral("Kept"), category);
    CCardList cards;
    ASSERT_EQ(m_wallet.Layer().Load(&cards, 1, category), 1);
    for (int index = 0; index < cards.GetCount(); ++index) {
        if (cards.GetCard(index)->GetId() != keptCard) {
            ASSERT_EQ(m_wallet.Layer().DeleteCard(cards.GetCard(index)->GetId()), 1);
        }
    }
    // Built after the deletions and before the compress, so its size label shows the bloated file.
    CDlgDbInfo dialog;
    const qint64 sizeBefore = QFileInfo(m_wallet.Path()).size();
    const QString shownBefore = ControlText(dialog, DlgDbInfoControl::FileSize);
    EXPECT_EQ(shownBefore, FileSizeText());
    // Queued for the single message box the compress shows. The records below check its text and
    // icon.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);

    FindControl<QPushButton>(&dialog, DlgDbInfoControl::Compress)->click();

    const qint64 sizeAfter = QFileInfo(m_wallet.Path()).size();
    // With forty 20,000-character notes deleted, the file must shrink to under a tenth of its
    // earlier size.
    EXPECT_LT(sizeAfter, sizeBefore / 10);
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::FileSize), FileSizeText());
    EXPECT_NE(ControlText(dialog, DlgDbInfoControl::FileSize), shownBefore);
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::CardCount), QStringLiteral("1"));
    EXPECT_TRUE(m_wallet.HasCard(keptCard));
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text,
              QStringLiteral("The database was successfully compressed.\nCompressing clears "
                             "wasted space that may be used by deleted or temporary items."));
    EXPECT_EQ(records[0].icon, platform::PromptIcon::Information);
}

TEST_F(DlgDbInfoTest, AFailedCompressSaysSoAndLeavesTheDialogAsItWas)
{
    CDlgDbInfo dialog;
    const QString shownSize = ControlText(dialog, DlgDbInfoControl::FileSize);
    // The engine cannot compact a file inside a transaction.
    ASSERT_EQ(m_wallet.Layer().BeginTransaction(), 1);
    const int category = m_wallet.AddCategory(QStringLiteral("Pending"));
    m_prompts.answerMessage(platform::PromptAnswer::Ok);

    FindControl<QPushButton>(&dialog, DlgDbInfoControl::Compress)->click();

    // The rollback still succeeds and removes the category, so the failed compress neither
    // committed nor ended the open transaction.
    EXPECT_EQ(m_wallet.Layer().RollbackTransaction(), 1);
    EXPECT_FALSE(m_wallet.HasCategory(category));
    // The size label keeps its earlier text after the failure.
    EXPECT_EQ(ControlText(dialog, DlgDbInfoControl::FileSize), shownSize);
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, QStringLiteral("There was an error compressing the database."));
    EXPECT_EQ(records[0].icon, platform::PromptIcon::Warning);
}

using DlgDbInfoPathTest = DesktopEditionTest;

TEST_F(DlgDbInfoPathTest, ALongLocationStaysOnOneLineWithItsMiddleElided)
{
    QString folder = QStringLiteral("Documents/");
    for (int depth = 0; depth < 7; ++depth) {
        // Seven nested folders make the path too long for the label, which forces elision.
        folder += QStringLiteral("Household papers %1/").arg(depth);
    }
    ItemViewTestWallet wallet(folder + QStringLiteral("Family Wallet.vk2"));
    CDlgDbInfo dialog;
    dialog.show();
    // Shrinking to 1×1 pushes the layout to its minimum size. That size must stay under 700 pixels
    // wide and still hold the whole label.
    dialog.resize(1, 1);
    QApplication::processEvents();

    auto* location = FindControl<CPathLabel>(&dialog, DlgDbInfoControl::Location);
    ASSERT_NE(location, nullptr);
    EXPECT_LT(dialog.width(), 700);
    EXPECT_TRUE(dialog.rect().contains(location->geometry()));
    EXPECT_GE(location->contentsRect().height(), location->fontMetrics().height());
    EXPECT_EQ(location->text(), wallet.Path());
    EXPECT_EQ(location->toolTip(), wallet.Path());
    const QString shown = location->DisplayedText();
    EXPECT_LE(location->fontMetrics().horizontalAdvance(shown), location->contentsRect().width());
    EXPECT_TRUE(shown.startsWith(wallet.Path().left(5))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".vk2"))) << qPrintable(shown);
    // U+2026 is the horizontal ellipsis. The shown text keeps the path's start and its .vk2
    // ending, so the cut falls in the middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST_F(DlgDbInfoPathTest, ATypicalLocationShowsWholeAtTheDefaultSize)
{
    ItemViewTestWallet wallet(QStringLiteral("Documents/Household/Family Wallet.vk2"));
    // These bounds keep this a path of ordinary length, which must fit without elision.
    ASSERT_GE(wallet.Path().size(), 27);
    ASSERT_LE(wallet.Path().size(), 80) << "a typical path";
    CDlgDbInfo dialog;
    dialog.show();
    QApplication::processEvents();
    auto* location = FindControl<CPathLabel>(&dialog, DlgDbInfoControl::Location);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->DisplayedText(), wallet.Path());
}

TEST_F(DlgDbInfoTest, CloseAndEscapeEndTheDialogWithoutAnOkButton)
{
    CDlgDbInfo dialog;
    // The dialog has no OK button. Close rejects it, and after a second show Escape hides it
    // again.
    EXPECT_EQ(FindControl(&dialog, IDOK), nullptr);
    dialog.show();
    FindControl<QPushButton>(&dialog, IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
