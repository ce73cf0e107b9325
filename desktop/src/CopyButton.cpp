#include "CopyButton.h"

#include "ProgramIcons.h"
#include "brennic/Field.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/CustomEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

namespace {

// Clipboard managers leave data with this mark out of their history.
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

std::chrono::milliseconds g_secretLifetime = kSecretClipboardLifetime;

QSize SmallIconSize()
{
    const CAppSettings& settings = CAppSettings::current();
    return {settings.SmallIconWidth, settings.SmallIconHeight};
}

// Remembers the secret this program put on the clipboard last and clears it from there when
// its time is up, but only while the clipboard still holds it.
class ClipboardSecretKeeper : public QObject
{
public:
    explicit ClipboardSecretKeeper(QObject* parent) : QObject(parent)
    {
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &ClipboardSecretKeeper::Clear);
    }

    void Hold(const QString& secret, std::chrono::milliseconds lifetime)
    {
        m_secret = secret;
        m_expiry.start(lifetime);
    }

    void Forget()
    {
        m_expiry.stop();
        m_secret.clear();
    }

    void Clear()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!m_secret.isEmpty() && clipboard->text() == m_secret) {
            clipboard->clear();
        }
        Forget();
    }

private:
    QTimer m_expiry;
    QString m_secret;
};

// The application's keeper; made with the first secret, gone with the application.
ClipboardSecretKeeper* SecretKeeper(bool create)
{
    static QPointer<ClipboardSecretKeeper> keeper;
    if (!keeper && create && qApp != nullptr) {
        keeper = new ClipboardSecretKeeper(qApp);
    }
    return keeper;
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
    CopyTextToClipboard(text, secret);
}

void CopyTextToClipboard(const QString& text, bool secret)
{
    if (text.isEmpty()) {
        return;
    }
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) {
        data->setData(kPasswordManagerHint, QByteArrayLiteral("secret"));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    if (secret) {
        SecretKeeper(true)->Hold(text, g_secretLifetime);
    } else if (ClipboardSecretKeeper* keeper = SecretKeeper(false)) {
        keeper->Forget();
    }
}

void ClearSecretFromClipboard()
{
    if (ClipboardSecretKeeper* keeper = SecretKeeper(false)) {
        keeper->Clear();
    }
}

std::chrono::milliseconds SecretClipboardLifetime()
{
    return g_secretLifetime;
}

void SetSecretClipboardLifetime(std::chrono::milliseconds lifetime)
{
    g_secretLifetime = lifetime;
}

QWidget* CreateCopyButton(QWidget& edit)
{
    auto* lineEdit = qobject_cast<QLineEdit*>(&edit);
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
