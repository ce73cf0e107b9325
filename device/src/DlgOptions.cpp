/*
 * Builds the two Options pages and their sheet. Each page lays out its controls in OnInitDialog,
 * copies the settings into them, and checks the user's input in OnKillActive. OnApply runs that
 * check again, then writes the controls into the shared CAppSettings and defers to the base. The
 * General page also creates the sheet's command bar and raises it after a delay, and each page
 * raises it again whenever it becomes active. The anonymous-namespace helpers give controls their
 * ids, fonts and page layout, and build check boxes whose wrapping text also toggles the box.
 */
#include "DlgOptions.h"

#include "platform/UiPrompts.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogHeader.h"
#include "walletui/IdleMinutes.h"
#include "walletui/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// String id of the too-long message; its %1 is replaced with the limit.
constexpr int kMaxCharactersString = 61716;

// Typing stops at the limit; a longer text the program sets stays whole, for OK to refuse.
class TypingLimit : public QValidator
{
public:
    TypingLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString& input, int& /*position*/) const override
    {
        // Whole edits over the limit are rejected rather than cut; the cursor position is ignored.
        // E.g. with limit 200, a paste that would make 201 characters is refused.
        return input.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

// Digits only, as the number edit allows.
class DigitsOnly : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override
    {
        // An empty text passes, as the loop finds no character to refuse.
        for (const QChar c : input) {
            if (!c.isDigit()) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// A warning with only OK, captioned with the program title and owned by the page.
void Tell(QWidget* owner, const QString& text)
{
    platform::UiPrompts::current().message(
        platform::MessagePrompt{.text = text,
                                .caption = LoadResString(kProgramTitleString),
                                .icon = platform::PromptIcon::Warning,
                                .buttons = platform::PromptButtons::Ok,
                                .owner = owner});
}

// Returns its argument so a control can be created, given an id and stored in one expression.
template <typename Control>
Control* WithId(Control* control, int id)
{
    SetControlId(control, id);
    return control;
}

QLabel* HeaderLabel(int id, const QString& text, QWidget* parent)
{
    auto* label = WithId(new QLabel(text, parent), id);
    label->setFont(CurrentAppFonts().header);
    return label;
}

QVBoxLayout* PageLayout(QWidget& page)
{
    auto* layout = new QVBoxLayout(&page);
    const int gap = DeviceLayoutGap();
    // The top margin leaves room for the dialog header that the page paints itself, then the usual
    // gap.
    layout->setContentsMargins(gap, DialogHeaderHeight(page) + gap, gap, gap);
    layout->setSpacing(gap);
    return layout;
}

// The wrapping text of a multi-line check box: a tap on it is a tap on the box.
class CheckBoxText : public QLabel
{
public:
    CheckBoxText(const QString& text, QCheckBox& box, QWidget* parent)
        : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(&box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Clicks the box only on a left-button release inside the label while the box is enabled;
        // the event still goes on to QLabel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_box.isEnabled()) {
            m_box.click();
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox& m_box;
};

// A multi-line check box: a box with a wrapping text, both tappable.
QCheckBox* MultiLineCheckBox(int id, const QString& text, QWidget* parent, QVBoxLayout& layout)
{
    auto* row = new QHBoxLayout;
    auto* box = WithId(new QCheckBox(parent), id);
    auto* label = new CheckBoxText(text, *box, parent);
    // The box stays at the top of the row while the text takes the remaining width and wraps.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    layout.addLayout(row);
    return box;
}

void RaiseBarOf(PropertyPage& page)
{
    // Does nothing when the page is in another kind of sheet or in none.
    if (auto* sheet = qobject_cast<CDlgOptions*>(page.Sheet())) {
        sheet->RaiseCommandBar();
    }
}

} // namespace

// General.

CDlgOptionsGeneral::CDlgOptionsGeneral(CAppSettings& settings)
    : PropertyPage(QStringLiteral("General")), m_settings(settings)
{
}

void CDlgOptionsGeneral::OnInitDialog()
{
    setWindowTitle(LoadResString(CDlgOptions::kCaptionString));
    QVBoxLayout* layout = PageLayout(*this);
    layout->addWidget(HeaderLabel(DlgOptionsGeneralControl::IconsPathLabel,
                                  QStringLiteral("Custom icons folder:"), this));
    m_folder = WithId(new QLineEdit(this), DlgOptionsGeneralControl::IconsPath);
    m_folder->setValidator(new TypingLimit(kMaxFolderLength, m_folder));
    layout->addWidget(m_folder);
    layout->addWidget(HeaderLabel(DlgOptionsGeneralControl::StartupTypeLabel,
                                  QStringLiteral("When opening a wallet, show:"), this));
    m_startupType = WithId(new QComboBox(this), DlgOptionsGeneralControl::StartupType);
    layout->addWidget(m_startupType);
    layout->addWidget(
        HeaderLabel(DlgOptionsGeneralControl::TextSizeLabel, QStringLiteral("Text size:"), this));
    m_textSize = WithId(new QComboBox(this), DlgOptionsGeneralControl::TextSize);
    layout->addWidget(m_textSize);
    m_smallIcons = WithId(new QCheckBox(QStringLiteral("Show small icons in List View"), this),
                          DlgOptionsGeneralControl::SmallIcons);
    layout->addWidget(m_smallIcons);
    layout->addStretch();

    // The flag, not the box, carries the value to OnApply, so at high resolution the hidden box
    // still applies true.
    m_smallIconsFlag = m_settings.CardsViewSmallIcons;
    if (m_settings.IsHighResolution()) {
        m_smallIconsFlag = true;
        m_smallIcons->hide();
    }
    m_folder->setText(m_settings.IconsPath);
    m_smallIcons->setChecked(m_smallIconsFlag);
    // String ids of the three startup choices and the four text sizes; the item's index is what
    // the settings store.
    for (const int stringId : {183, 184, 185}) {
        m_startupType->addItem(LoadResString(stringId));
    }
    for (const int stringId : {188, 189, 190, 191}) {
        m_textSize->addItem(LoadResString(stringId));
    }
    // A stored value outside the choices leaves its box without a selection.
    const auto select = [](QComboBox& box, qint64 value) {
        // E.g. a stored text size of 4 with four items gives -1.
        box.setCurrentIndex(value >= 0 && value < box.count() ? static_cast<int>(value) : -1);
    };
    select(*m_startupType, m_settings.StartupType);
    select(*m_textSize, m_settings.TextSize);

    if (auto* sheet = qobject_cast<CDlgOptions*>(Sheet())) {
        sheet->CreateCommandBar();
        // Created only from this page, then raised once more after kMenuBarRaiseDelayMs; the sheet
        // is the timer's context, so the raise is dropped if the sheet is destroyed first.
        QTimer::singleShot(kMenuBarRaiseDelayMs, sheet, [sheet] { sheet->RaiseCommandBar(); });
    }
}

void CDlgOptionsGeneral::paintEvent(QPaintEvent* /*event*/)
{
    // The base paint is not called; the page draws only the Window-style header.
    DrawDialogHeader(*this, HeaderStyle::Window, 0);
}

bool CDlgOptionsGeneral::OnKillActive()
{
    // A refusal keeps the user on the page with the folder focused, and the small-icons state is
    // not read then.
    if (m_folder->text().size() > kMaxFolderLength) {
        Tell(this, LoadResString(kMaxCharactersString)
                       .replace(QStringLiteral("%1"), QString::number(kMaxFolderLength)));
        m_folder->setFocus();
        return false;
    }
    // A hidden box leaves the forced true flag in place.
    if (!m_smallIcons->isHidden()) {
        m_smallIconsFlag = m_smallIcons->isChecked();
    }
    return true;
}

bool CDlgOptionsGeneral::OnApply()
{
    // Repeats the leaving check so that OK validates this page too.
    if (!OnKillActive() || m_folder->text().isEmpty()) {
        return false;
    }
    m_settings.IconsPath = m_folder->text();
    if (m_startupType->currentIndex() >= 0) {
        m_settings.StartupType = m_startupType->currentIndex();
    }
    if (m_textSize->currentIndex() >= 0) {
        // TextSize is stored unsigned; the index is non-negative here, so the cast keeps its
        // value.
        m_settings.TextSize = static_cast<quint32>(m_textSize->currentIndex());
    }
    m_settings.CardsViewSmallIcons = m_smallIconsFlag;
    return PropertyPage::OnApply();
}

bool CDlgOptionsGeneral::OnSetActive()
{
    RaiseBarOf(*this);
    return PropertyPage::OnSetActive();
}

// Security.

CDlgOptionsSecurity::CDlgOptionsSecurity(CAppSettings& settings)
    : PropertyPage(QStringLiteral("Security")), m_settings(settings)
{
}

void CDlgOptionsSecurity::OnInitDialog()
{
    setWindowTitle(LoadResString(CDlgOptions::kCaptionString));
    QVBoxLayout* layout = PageLayout(*this);
    m_autoAccept = MultiLineCheckBox(
        DlgOptionsSecurityControl::AutoAcceptPassword,
        QStringLiteral(
            "Automatically close the password dialog when I type in the correct password"),
        this, *layout);
    m_autoUnmask = MultiLineCheckBox(
        DlgOptionsSecurityControl::AutoUnmaskPasswords,
        QStringLiteral("Automatically unmask passwords when viewing cards"), this, *layout);
    m_autoShutdown = MultiLineCheckBox(
        DlgOptionsSecurityControl::AutoShutdown,
        QStringLiteral("Automatically shut down the application if idle for (5-60):"), this,
        *layout);
    auto* minutesRow = new QHBoxLayout;
    m_minutesEdit = WithId(new QLineEdit(this), DlgOptionsSecurityControl::IdleMinutes);
    m_minutesEdit->setValidator(new DigitsOnly(m_minutesEdit));
    m_minutesLabel = WithId(new QLabel(QStringLiteral("min."), this),
                            DlgOptionsSecurityControl::IdleMinutesLabel);
    minutesRow->addWidget(m_minutesEdit);
    minutesRow->addWidget(m_minutesLabel);
    minutesRow->addStretch();
    layout->addLayout(minutesRow);
    layout->addStretch();

    // The stored minutes fill the edit; OnKillActive later replaces m_minutes with the parsed
    // value.
    m_minutes = m_settings.MaxIdleMinutes;
    m_autoAccept->setChecked(m_settings.AutoAcceptPassword);
    m_autoUnmask->setChecked(m_settings.AutoUnmaskPasswords);
    m_autoShutdown->setChecked(m_settings.AutoShutdown);
    m_minutesEdit->setText(QString::number(m_minutes));
    // clicked fires on user clicks and on CheckBoxText's click(), but not on setChecked, so the
    // starting state comes from the direct call below.
    connect(m_autoShutdown, &QCheckBox::clicked, this, &CDlgOptionsSecurity::OnAutoShutdown);
    OnAutoShutdown();
}

void CDlgOptionsSecurity::paintEvent(QPaintEvent* /*event*/)
{
    DrawDialogHeader(*this, HeaderStyle::Window, 0);
}

void CDlgOptionsSecurity::OnAutoShutdown()
{
    const bool enabled = m_autoShutdown->isChecked();
    m_minutesEdit->setEnabled(enabled);
    m_minutesLabel->setEnabled(enabled);
}

bool CDlgOptionsSecurity::OnKillActive()
{
    // ReadIdleMinutes yields either the minutes or the refusal text to show.
    const IdleMinutesEntry minutes = ReadIdleMinutes(m_minutesEdit->text());
    // Checked even when the shutdown box is cleared and the edit disabled, so unreadable minutes
    // block leaving the page either way.
    if (!minutes.minutes) {
        Tell(this, minutes.refusal);
        m_minutesEdit->setFocus();
        return false;
    }
    m_minutes = *minutes.minutes;
    return true;
}

bool CDlgOptionsSecurity::OnApply()
{
    if (!OnKillActive()) {
        return false;
    }
    // The check boxes are read directly; only the minutes need OnKillActive's parsed value.
    m_settings.AutoAcceptPassword = m_autoAccept->isChecked();
    m_settings.AutoUnmaskPasswords = m_autoUnmask->isChecked();
    m_settings.MaxIdleMinutes = m_minutes;
    m_settings.AutoShutdown = m_autoShutdown->isChecked();
    return PropertyPage::OnApply();
}

bool CDlgOptionsSecurity::OnSetActive()
{
    RaiseBarOf(*this);
    return PropertyPage::OnSetActive();
}

// The sheet.

CDlgOptions::CDlgOptions(CAppSettings& settings, QWidget* parent)
    : PropertySheet(LoadResString(kCaptionString), parent), m_general(settings),
      m_security(settings)
{
    // Pages appear in the order added: General, the page that creates the bar, comes first.
    AddPage(&m_general);
    AddPage(&m_security);
    // Each page shows "Options" in its own header.
    LetPagesDrawTheHeader();
}

CDlgOptions::~CDlgOptions() = default;

void CDlgOptions::CreateCommandBar()
{
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
}

void CDlgOptions::RaiseCommandBar()
{
    // Brings the bar in front of the other children of the sheet.
    m_commandBar.raise();
}
