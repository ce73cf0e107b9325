/*
 * A numeric password dialog with ten digit keys and a clear key that fill a digits-only edit. On
 * the device edition the keys are pin-pad buttons placed by an arrangement chosen from the
 * screen's shape, given in dialog units, and placed again on every resize and show. The prompt and
 * path lines grow to fit their text, and every control below them moves down by the growth. On the
 * desktop edition the clear key is hidden and a grid lays digits 1 to 9 in rows, with OK, 0 and
 * Cancel beneath.
 */
#include "walletui/DlgPassword2.h"

#include "walletui/ControlIds.h"
#include "walletui/DialogUnits.h"
#include "walletui/Edition.h"
#include "walletui/FittingLabels.h"
#include "walletui/PinPadButton.h"
#include "walletui/PinPadLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// On the desktop a key is not auto-default, so Enter confirms the dialog instead of pressing a
// key.
QAbstractButton* MakeKey(const QString& caption, QWidget* parent)
{
    if (IsDeviceEdition()) {
        return new CPinPadButton(caption, parent);
    }
    auto* key = new QPushButton(caption, parent);
    key->setAutoDefault(false);
    return key;
}

} // namespace

CDlgPassword2::CDlgPassword2(QWidget* parent) : CPasswordDialog(parent)
{
    QLineEdit* edit = PasswordEdit();
    edit->setAlignment(Qt::AlignCenter);
    // Only digits are accepted, an empty edit included.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));

    for (int digit = 0; digit <= 9; ++digit) {
        QAbstractButton* key = MakeKey(QString::number(digit), this);
        SetControlId(key, DlgPassword2Control::DigitKey(digit));
        // Each key's handler receives the key itself and types its caption.
        connect(key, &QAbstractButton::clicked, this, [this, key] { OnDigit(*key); });
        // Indexed by digit, which both layouts rely on.
        m_digitKeys[digit] = key;
    }
    m_clearKey =
        MakeKey(IsDeviceEdition() ? QStringLiteral("CLR") : QStringLiteral("&Clear"), this);
    SetClearButton(m_clearKey);
    connect(m_clearKey, &QAbstractButton::clicked, this, &CDlgPassword2::OnClear);

    if (IsDeviceEdition()) {
        LayOutDevice();
    } else {
        LayOutDesktop();
    }
}

void CDlgPassword2::resizeEvent(QResizeEvent* event)
{
    CPasswordDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        LayOutDevice();
    }
}

void CDlgPassword2::showEvent(QShowEvent* event)
{
    CPasswordDialog::showEvent(event);
    // The prompt given since the last layout may need more lines.
    if (IsDeviceEdition()) {
        LayOutDevice();
    }
}

void CDlgPassword2::OnDigit(const QAbstractButton& key)
{
    QLineEdit* edit = PasswordEdit();
    // Moves the cursor to the end without selecting, so a digit is appended rather than replacing
    // a selection.
    edit->end(false);
    // The edit's length limit applies: a digit beyond it is dropped.
    edit->insert(key.text().left(1));
    edit->setFocus();
}

void CDlgPassword2::OnClear()
{
    PasswordEdit()->clear();
    PasswordEdit()->setFocus();
}

void CDlgPassword2::LayOutDevice()
{
    // The full-screen dialog is as large as the screen: its shape picks the arrangement.
    const PinPadLayout& layout = PinPadLayoutForScreen(size());
    // Stored before the prompt texts are updated.
    m_template = layout.templateId;
    UpdatePromptTexts();
    // The controls start under the older system's title band. A prompt longer than its line
    // wraps, and a line taller than its place in the arrangement (the path's underscores and
    // descenders) grows: everything under them moves down.
    int extra = ClientTop();
    const std::pair<QLabel*, QRect> lines[] = {{PromptLabel(), layout.prompt},
                                               {WalletPathLabel(), layout.walletPath}};
    for (const auto& [line, units] : lines) {
        QRect placed = DialogUnitsToPixels(units).translated(0, extra);
        // A wrapping label reports the height its text needs at the placed width.
        const int needed = line->hasHeightForWidth() ? line->heightForWidth(placed.width())
                                                     : line->sizeHint().height();
        // A line never shrinks; if a 20-pixel place needs 34, it grows by 14 and every later
        // control moves down 14.
        const int grown = std::max(0, needed - placed.height());
        placed.setHeight(placed.height() + grown);
        line->setGeometry(placed);
        extra += grown;
    }
    // Captures the final offset, the client top plus all growth of both lines.
    const auto place = [extra](QWidget* control, const QRect& units) {
        control->setGeometry(DialogUnitsToPixels(units).translated(0, extra));
    };
    place(PasswordEdit(), layout.edit);
    for (int digit = 0; digit <= 9; ++digit) {
        place(m_digitKeys[digit], layout.digitKeys[digit]);
    }
    place(m_clearKey, layout.clearKey);
}

void CDlgPassword2::LayOutDesktop()
{
    // The desktop grid has no clear key.
    m_clearKey->hide();
    auto* keypad = new QGridLayout;
    for (int digit = 1; digit <= 9; ++digit) {
        // Digit 1 lands in row 0, column 0; digit 5 in row 1, column 1; digit 9 in row 2, column
        // 2.
        keypad->addWidget(m_digitKeys[digit], (digit - 1) / 3, (digit - 1) % 3);
    }
    keypad->addWidget(OkButton(), 3, 0);
    keypad->addWidget(m_digitKeys[0], 3, 1);
    keypad->addWidget(CancelButton(), 3, 2);

    auto* fields = new QVBoxLayout;
    fields->addWidget(PromptLabel());
    fields->addWidget(WalletPathLabel());
    fields->addWidget(PasswordEdit());
    fields->addLayout(keypad);
    fields->addWidget(RememberBox());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Picture(), 0, Qt::AlignTop);
    layout->addLayout(fields, 1);
}
