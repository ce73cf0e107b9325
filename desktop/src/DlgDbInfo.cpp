/*
 * Fills the wallet information dialog from the current wallet. The constructor builds the
 * controls, then OnInitDialog writes the path, size, row counts and library version, and only then
 * SizeToShowPath measures the path text to widen the dialog, so that order must stay. Every read
 * goes through Wallet(), which dereferences the current wallet without a check, so one must exist.
 * Compress runs the wallet's compaction, reports the outcome in a message and refreshes only the
 * file size.
 */
#include "DlgDbInfo.h"

#include "ProgramIcons.h"
#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogButtons.h"
#include "walletui/FittingLabels.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// String table id loaded for the message after a successful compaction.
constexpr int kCompressedMessage = 125;
// The longest path the dialog opens wide enough for, in average characters.
constexpr int kShownPathChars = 100;
// String table id loaded for the message after a failed compaction.
constexpr int kCompressFailedMessage = 126;

// Shared by failed row counts and a missing file.
const QString& NotAvailable()
{
    static const QString text = QStringLiteral("N/A");
    return text;
}

QLabel* MakeValueLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    // Values can be selected with the mouse but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

CDataLayer& Wallet()
{
    return *CurrentWallet();
}

// A row count as the dialog shows it; a count that failed is not a number of rows.
QString CountText(CDataLayer& wallet, const char* table)
{
    const int rows = wallet.CountRows(table);
    // A negative result from CountRows shows N/A; zero is a real count and shows "0".
    return rows >= 0 ? QString::number(rows) : NotAvailable();
}

// The wallet's path on one line, its middle elided when long; the whole path is its tool tip.
CPathLabel* MakeLocationLabel(QWidget* parent, int id)
{
    auto* label = new CPathLabel(parent);
    SetControlId(label, id);
    return label;
}

} // namespace

QString FormatKilobyteSize(qint64 bytes, const QLocale& locale)
{
    // Negative sizes are clamped, so they read "0 KB".
    const qint64 size = qMax<qint64>(bytes, 0);
    // Rounded up without adding first, so no size can overflow.
    const qint64 kilobytes = size / 1024 + (size % 1024 != 0 ? 1 : 0);
    return locale.toString(kilobytes) + QStringLiteral(" KB");
}

CDlgDbInfo::CDlgDbInfo(QWidget* parent)
    : QDialog(parent), m_location(MakeLocationLabel(this, DlgDbInfoControl::Location)),
      m_categories(MakeValueLabel(this, DlgDbInfoControl::CategoryCount)),
      m_cards(MakeValueLabel(this, DlgDbInfoControl::CardCount)),
      m_templates(MakeValueLabel(this, DlgDbInfoControl::TemplateCount)),
      m_fileSize(MakeValueLabel(this, DlgDbInfoControl::FileSize)),
      m_libraryVersion(MakeValueLabel(this, DlgDbInfoControl::LibraryVersion))
{
    setWindowTitle(QStringLiteral("Wallet Information"));
    BuildControls();
    OnInitDialog();
    // Must follow OnInitDialog: it measures the path text set there.
    SizeToShowPath();
}

void CDlgDbInfo::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon(ProgramIconId::Wallet).pixmap(kDialogIconSize, kDialogIconSize));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* location = new QGridLayout;
    location->addWidget(new QLabel(QStringLiteral("Location:"), this), 0, 0, Qt::AlignTop);
    location->addWidget(m_location, 0, 1);
    location->setColumnStretch(1, 1);
    top->addLayout(location, 1);
    layout->addLayout(top);

    auto* counts = new QGroupBox(QStringLiteral("Number of..."), this);
    auto* countsGrid = new QGridLayout(counts);
    const std::pair<const char*, QLabel*> countRows[] = {
        {"Categories:", m_categories}, {"Cards:", m_cards}, {"Templates:", m_templates}};
    int row = 0;
    for (const auto& [label, value] : countRows) {
        countsGrid->addWidget(new QLabel(QString::fromLatin1(label), counts), row, 0);
        countsGrid->addWidget(value, row, 1);
        ++row;
    }
    countsGrid->setColumnStretch(1, 1);
    layout->addWidget(counts);

    auto* size = new QGroupBox(QStringLiteral("File size"), this);
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->addWidget(m_fileSize, 1);
    auto* compress = new QPushButton(QStringLiteral("&Compress"), size);
    SetControlId(compress, DlgDbInfoControl::Compress);
    // Not auto-default, so Enter presses Close rather than compacting the wallet.
    compress->setAutoDefault(false);
    connect(compress, &QPushButton::clicked, this, &CDlgDbInfo::OnCompress);
    sizeRow->addWidget(compress);
    layout->addWidget(size);

    auto* version = new QHBoxLayout;
    version->addWidget(new QLabel(QStringLiteral("Database library version:"), this));
    version->addWidget(m_libraryVersion, 1);
    layout->addLayout(version);

    // Close is the dialog's cancel button: there is nothing to confirm.
    QPushButton* close = MakeDialogButton(*this, IDCANCEL, QStringLiteral("Close"));
    close->setDefault(true);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    layout->addLayout(closeRow);
}

void CDlgDbInfo::OnInitDialog()
{
    CDataLayer& wallet = Wallet();
    m_location->SetPath(FromText(wallet.GetDbPath()));
    ShowFileSize();
    m_categories->setText(CountText(wallet, "Category"));
    m_cards->setText(CountText(wallet, "Card"));
    m_templates->setText(CountText(wallet, "Template"));
    m_libraryVersion->setText(QString::fromUtf8(wallet.GetDBLibVersion()));
}

void CDlgDbInfo::SizeToShowPath()
{
    // Measured in the fonts the dialog will be drawn in.
    ensurePolished();
    // Without a screen the rectangle is empty with width 0, so widest and wanted become 0 and the
    // loop below never grows the dialog.
    const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect();
    // The width the label needs for the whole path: text advance plus contents margins and the
    // label margin on both sides.
    const int wholePath = m_location->fontMetrics().horizontalAdvance(m_location->text()) +
                          m_location->contentsMargins().left() +
                          m_location->contentsMargins().right() + 2 * m_location->margin();
    // Cap: 100 average characters or two thirds of the available screen width, whichever is less.
    const int widest = std::min(m_location->fontMetrics().averageCharWidth() * kShownPathChars,
                                screen.width() * 2 / 3);
    const int wanted = std::min(wholePath, widest);
    // Starts from the natural size; activating the layout applies it at once so the label's width
    // is current before comparing.
    resize(sizeHint());
    layout()->activate();
    // The layout may share added width with the other columns: grow until the location has it.
    for (int step = 0; step < 3 && m_location->width() < wanted; ++step) {
        // Example: wanted 600 with the label at 400 widens by 200; if the label then gets only
        // 500, a second step adds 100. At most three steps.
        resize(width() + wanted - m_location->width(), height());
        layout()->activate();
    }
}

void CDlgDbInfo::ShowFileSize()
{
    const QFileInfo file(FromText(Wallet().GetDbPath()));
    // Anything that is not a regular file, missing or a directory, shows N/A.
    m_fileSize->setText(file.isFile() ? FormatKilobyteSize(file.size()) : NotAvailable());
}

void CDlgDbInfo::OnCompress()
{
    // Any non-zero result from Compress counts as success.
    const bool compressed = Wallet().Compress() != 0;
    platform::MessagePrompt prompt;
    prompt.owner = this;
    if (compressed) {
        prompt.text = LoadResString(kCompressedMessage);
        prompt.icon = platform::PromptIcon::Information;
    } else {
        prompt.text = LoadResString(kCompressFailedMessage);
        prompt.icon = platform::PromptIcon::Warning;
    }
    platform::UiPrompts::current().message(prompt);
    // The row counts stay: compacting changes none of them.
    if (compressed) {
        // The size is read from disk again so the compacted size shows at once.
        ShowFileSize();
    }
}
