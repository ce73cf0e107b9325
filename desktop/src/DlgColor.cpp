/*
 * Implements a colour button and the two-colour dialog built from two of them. Each button keeps
 * its own selected colour, redraws a swatch icon whenever it changes and asks the platform prompt
 * service for a new colour on click. The dialog keeps separate text and background fields: the
 * setters update a field and its button, the buttons may change freely while the dialog is open,
 * and only accept copies the buttons back into the fields. After Cancel the getters therefore
 * still return what the caller set, or the system colours.
 */
#include "DlgColor.h"

#include "ResizableDialog.h"
#include "platform/UiPrompts.h"
#include "walletui/ColorText.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogUnits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QRect kPickerUnits(0, 0, 28, 14);

} // namespace

CColorPickerButton::CColorPickerButton(QWidget* parent) : QToolButton(parent)
{
    // The size is fixed before the first swatch because UpdateSwatch derives the swatch from
    // size().
    setFixedSize(DialogUnitsToPixels(kPickerUnits).size());
    connect(this, &QToolButton::clicked, this, &CColorPickerButton::OnClicked);
    UpdateSwatch();
}

void CColorPickerButton::SetSelectedColor(const QColor& color)
{
    m_selected = color;
    UpdateSwatch();
}

void CColorPickerButton::OnClicked()
{
    platform::ColorPrompt prompt;
    prompt.initial = m_selected;
    prompt.owner = window();
    // A cancelled prompt yields no value and the selected colour stays.
    if (const std::optional<QColor> chosen = platform::UiPrompts::current().chooseColor(prompt)) {
        SetSelectedColor(*chosen);
    }
}

void CColorPickerButton::UpdateSwatch()
{
    // Example: a 42×21 button gives a 32×13 swatch; anything smaller than 3×3 is raised to 3×3 so
    // the outline has an inside.
    const QSize swatch = size() - QSize(10, 8);
    QPixmap pixmap(swatch.expandedTo(QSize(3, 3)));
    pixmap.fill(m_selected);
    // The outline keeps the swatch visible on a flat button whatever colour it shows.
    QPainter painter(&pixmap);
    painter.setPen(palette().color(QPalette::WindowText));
    // Shrunk by one pixel on the right and bottom so the outline's last lines fall inside the
    // pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(pixmap));
    setIconSize(pixmap.size());
}

CDlgColor::CDlgColor(QWidget* parent)
    : QDialog(parent), m_textButton(new CColorPickerButton(this)),
      m_backButton(new CColorPickerButton(this)), m_textColor(SystemWindowTextColor()),
      m_backColor(SystemWindowColor())
{
    setWindowTitle(QStringLiteral("Card Colors"));
    SetControlId(m_textButton, DlgColorControl::TextColor);
    SetControlId(m_backButton, DlgColorControl::BackColor);
    m_textButton->setAutoRaise(false);
    m_backButton->setAutoRaise(true);
    // The buttons start at the system colours held in the fields, so an unset dialog shows them.
    m_textButton->SetSelectedColor(m_textColor);
    m_backButton->SetSelectedColor(m_backColor);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Text color:"), this), 0, 0);
    grid->addWidget(m_textButton, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background color:"), this), 1, 0);
    grid->addWidget(m_backButton, 1, 1);

    QPushButton* ok = NewDialogButton(*this, IDOK, QStringLiteral("OK"));
    QPushButton* cancel = NewDialogButton(*this, IDCANCEL, QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDlgColor::SetTextColor(const QColor& color)
{
    m_textColor = color;
    m_textButton->SetSelectedColor(color);
}

void CDlgColor::SetBackColor(const QColor& color)
{
    m_backColor = color;
    m_backButton->SetSelectedColor(color);
}

void CDlgColor::accept()
{
    // The buttons are read only on OK; the base accept then closes with Accepted.
    m_textColor = m_textButton->GetSelectedColor();
    m_backColor = m_backButton->GetSelectedColor();
    QDialog::accept();
}
