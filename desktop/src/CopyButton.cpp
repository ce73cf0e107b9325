/*
 * Draws and runs the copy button beside a line edit. Painting fills the button with its back
 * colour, centres the program's copy icon at the settings' small icon size, and shades a sunken
 * frame while the button is down. A click reads the paired edit's text and passes it to the
 * clipboard of secrets, marking it secret when the edit is a field edit of password type. The two
 * free functions let callers create and recolour a button through plain QWidget references.
 */
#include "CopyButton.h"

#include "ProgramIcons.h"
#include "brennic/Field.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/CustomEdit.h"
#include "walletui/SecretClipboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <qdrawutil.h>

namespace {

QSize SmallIconSize()
{
    const CAppSettings& settings = CAppSettings::current();
    return {settings.SmallIconWidth, settings.SmallIconHeight};
}

} // namespace

CCopyButton::CCopyButton(QWidget* parent)
    : QAbstractButton(parent), m_backColor(SystemWindowColor())
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &CCopyButton::OnClicked);
}

void CCopyButton::SetBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

QSize CCopyButton::sizeHint() const
{
    // One and a half small icons in each direction: for example, 16 by 16 icons give a 24 by 24
    // button, which leaves a margin around the centred icon.
    return SmallIconSize() * 3 / 2;
}

void CCopyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    const QSize iconSize = SmallIconSize();
    const QPixmap icon = ProgramIcon(ProgramIconId::Copy).pixmap(iconSize);
    if (!icon.isNull()) {
        const QPoint offset((area.width() - iconSize.width()) / 2,
                            (area.height() - iconSize.height()) / 2);
        painter.drawPixmap(QRect(area.topLeft() + offset, iconSize), icon);
    }
    if (isDown()) {
        qDrawShadeRect(&painter, area, palette(), true, 1, 0);
    }
}

void CCopyButton::OnClicked()
{
    // The QPointer reads as null once the edit is destroyed, so a click after that does nothing.
    if (!m_edit) {
        return;
    }
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        return;
    }
    const auto* fieldEdit = qobject_cast<const CCustomEdit*>(m_edit.data());
    const bool secret =
        fieldEdit != nullptr && fieldEdit->GetFieldType() == CField::FieldTypePassword;
    SecretClipboard::current().Copy(text, secret);
}

QWidget* CreateCopyButton(QWidget& edit)
{
    auto* lineEdit = qobject_cast<QLineEdit*>(&edit);
    // Only a line edit that has a parent gets a button. The button becomes the parent's child, so
    // it sits beside the edit rather than inside it.
    if (lineEdit == nullptr || edit.parentWidget() == nullptr) {
        return nullptr;
    }
    auto* button = new CCopyButton(edit.parentWidget());
    button->SetEdit(lineEdit);
    button->show();
    return button;
}

void SetCopyButtonBackColor(QWidget& button, const QColor& color)
{
    if (auto* copyButton = qobject_cast<CCopyButton*>(&button)) {
        copyButton->SetBackColor(color);
    }
}
