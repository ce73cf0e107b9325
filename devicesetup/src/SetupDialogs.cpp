#include "devicesetup/SetupDialogs.h"

#include "devicesetup/AgreementLayout.h"
#include "devicesetup/SetupArt.h"
#include "devicesetup/SetupTexts.h"
#include "platform/ScreenMetrics.h"
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace devicesetup {
namespace {

constexpr int kStandardDpi = 96;
// The dialog font, 8-point Tahoma, averages 6 x 13 pixels at 96 dpi.
constexpr int kDialogFontPoints = 8;
constexpr int kFontWidth = 6;
constexpr int kFontHeight = 13;
// The header font: height -11 (an 11-pixel character height), weight 700.
constexpr int kHeaderFontPixels = 11;
constexpr int kLogoSide = 40;
// The height of the shell's bar that carries Done, at 96 dpi.
constexpr int kDoneBarHeight = 26;

const QRect kHeaderUnits(5, 3, 135, 8);
const QRect kRuleUnits(0, 15, 163, 1);

int scaleByDpi(int n, int dpi)
{
    const int magnitude = (std::abs(n) * dpi + kStandardDpi / 2) / kStandardDpi;
    return n < 0 ? -magnitude : magnitude;
}

// units x base / divisor, rounded half away from zero.
int toPixels(int units, int base, int divisor)
{
    const int product = units * base;
    return product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
}

QString controlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

} // namespace

QRect deviceWorkArea(const QWidget* parent)
{
    if (parent != nullptr) {
        return QRect(QPoint(0, 0), parent->window()->size());
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

SetupDialog::SetupDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_deviceWindow(parent != nullptr ? parent->window() : nullptr),
      m_dpiX(platform::ScreenMetrics::current().logicalDpiX()),
      m_dpiY(platform::ScreenMetrics::current().logicalDpiY())
{
    setModal(true);
    m_dialogFont.setFamily(QStringLiteral("Tahoma"));
    m_dialogFont.setPixelSize(static_cast<int>(std::lround(kDialogFontPoints * m_dpiY / 72.0)));
    setFont(m_dialogFont);
    m_headerFont.setFamily(QStringLiteral("Tahoma"));
    m_headerFont.setPixelSize(kHeaderFontPixels);
    m_headerFont.setWeight(QFont::Bold);
    setWindowIcon(QIcon(logoPicture(scaleByDpi(kLogoSide, m_dpiX))));
    m_done = new QPushButton(QString::fromUtf16(texts::Done), this);
    m_done->setObjectName(QStringLiteral("shellDone"));
    m_done->setFlat(true);
    // Opaque, so a template control that reaches below the screen does not show through.
    m_done->setAutoFillBackground(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    if (m_deviceWindow != nullptr) {
        m_deviceWindow->installEventFilter(this);
    }
    coverWorkArea();
}

QRect SetupDialog::templateRect(const QRect& dialogUnits) const
{
    const int baseX = scaleByDpi(kFontWidth, m_dpiX);
    const int baseY = scaleByDpi(kFontHeight, m_dpiY);
    const int left = toPixels(dialogUnits.x(), baseX, 4);
    const int top = toPixels(dialogUnits.y(), baseY, 8);
    const int right = toPixels(dialogUnits.x() + dialogUnits.width(), baseX, 4);
    const int bottom = toPixels(dialogUnits.y() + dialogUnits.height(), baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QLabel* SetupDialog::addLabel(int id, const QString& text, const QRect& dialogUnits,
                              Qt::Alignment alignment)
{
    auto* label = new QLabel(labelText(text), this);
    label->setObjectName(controlName(id));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setGeometry(templateRect(dialogUnits));
    if (id == IdVersion) {
        label->setFont(m_headerFont);
    }
    return label;
}

QLabel* SetupDialog::addHeader(const QString& text)
{
    QLabel* header = addLabel(IdHeader, text, kHeaderUnits);
    header->setFont(m_headerFont);
    QPalette colours = header->palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    header->setPalette(colours);
    header->setAutoFillBackground(true);
    return header;
}

QLabel* SetupDialog::addLogo(const QRect& dialogUnits, Qt::Alignment alignment)
{
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("bitmap111"));
    logo->setPixmap(logoPicture(scaleByDpi(kLogoSide, m_dpiX)));
    logo->setAlignment(alignment);
    logo->setGeometry(templateRect(dialogUnits));
    return logo;
}

QPushButton* SetupDialog::addButton(int id, const QString& text, const QRect& dialogUnits)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(controlName(id));
    button->setGeometry(templateRect(dialogUnits));
    return button;
}

void SetupDialog::addRule()
{
    auto* rule = new QLabel(this);
    rule->setObjectName(QStringLiteral("bitmap114"));
    const QRect pixels = templateRect(kRuleUnits);
    rule->setGeometry(pixels);
    rule->setPixmap(rulePicture(pixels.size(), palette().color(QPalette::Highlight)));
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_deviceWindow &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        coverWorkArea();
    }
    return QDialog::eventFilter(watched, event);
}

void SetupDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
    placeDoneBar();
}

void SetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    coverWorkArea();
    if (QWindow* window = windowHandle()) {
        watchScreen(window->screen());
        connect(window, &QWindow::screenChanged, this, &SetupDialog::followScreen,
                Qt::UniqueConnection);
    }
    layOut();
    placeDoneBar();
}

void SetupDialog::placeDoneBar()
{
    const int height = scaleByDpi(kDoneBarHeight, m_dpiY);
    m_done->setGeometry(0, this->height() - height, width(), height);
    // Over any control of the template that reaches below the screen's bottom.
    m_done->raise();
}

void SetupDialog::coverWorkArea()
{
    if (platform::WindowPlacement::current().place(*this)) {
        return;
    }
    if (m_deviceWindow != nullptr) {
        setGeometry(QRect(m_deviceWindow->mapToGlobal(QPoint(0, 0)), m_deviceWindow->size()));
        return;
    }
    const QRect area = deviceWorkArea(nullptr);
    if (area.isValid()) {
        setGeometry(area);
    }
}

void SetupDialog::followScreen(QScreen* screen)
{
    watchScreen(screen);
    coverWorkArea();
    layOut();
}

void SetupDialog::watchScreen(QScreen* screen)
{
    if (screen == m_watchedScreen) {
        return;
    }
    if (m_watchedScreen != nullptr) {
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    }
    m_watchedScreen = screen;
    if (screen != nullptr) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            coverWorkArea();
            layOut();
        });
    }
}

AgreementDialog::AgreementDialog(QWidget* parent) : SetupDialog(parent)
{
    addHeader(QString::fromUtf16(texts::AgreementHeader));
    addRule();
    addLogo({5, 20, 46, 41}, Qt::AlignCenter);
    addLabel(IdVersion, versionText(), {60, 18, 95, 23});
    addLabel(0, QString::fromUtf16(texts::MakerLine), {50, 47, 106, 18})
        ->setObjectName(QStringLiteral("makerLine"));
    m_accept = addButton(IdOk, QString::fromUtf16(texts::AcceptLicense), {5, 69, 68, 14});
    m_decline = addButton(IdCancel, QString::fromUtf16(texts::DeclineLicense), {88, 69, 68, 14});
    m_accept->setDefault(true);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_decline, &QPushButton::clicked, this, &QDialog::reject);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(controlName(IdAgreementText));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFrameShape(QFrame::Box);
    m_text->setGeometry(templateRect({5, 86, 151, 74}));
    m_text->setPlainText(agreementTextFromBytes(agreementResource()));
    layOut();
}

void AgreementDialog::layOut()
{
    const QRect area = deviceWorkArea(parentWidget());
    const AgreementLayout layout =
        agreementLayoutFor(area.x() + area.width(), area.y() + area.height());
    m_text->setGeometry(layout.text);
    m_accept->setGeometry(layout.accept);
    m_decline->setGeometry(layout.decline);
}

CompletionDialog::CompletionDialog(QWidget* parent) : SetupDialog(parent)
{
    addHeader(QString::fromUtf16(texts::CompletionHeader));
    addRule();
    addLogo({2, 18, 46, 42}, Qt::AlignLeft | Qt::AlignTop);
    addLabel(IdVersion, QString::fromUtf16(texts::ThankYou), {52, 17, 102, 23}, Qt::AlignCenter);
    addLabel(IdInstalledText, QString::fromUtf16(texts::Installed), {6, 69, 149, 73});
    QPushButton* close = addButton(IdOk, QString::fromUtf16(texts::CloseWindow), {89, 146, 68, 14});
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace devicesetup
