/*
 * Builds the two full-screen modal setup dialogs from rectangles given in dialog units.
 * SetupDialog turns those units into pixels using a font-sized base that is scaled by the current
 * dpi. It keeps the dialog covering the device window or the screen's work area, and keeps a flat
 * Done bar across the dialog's bottom. It covers the area again when the device window moves or
 * resizes, when the dialog's window changes screen, and when the watched screen's available
 * geometry changes. AgreementDialog then moves its text box and buttons to the rectangles that
 * AgreementLayoutFor gives. CompletionDialog shows the thank-you line, the installed message and a
 * close button.
 */
#include "devicesetup/SetupDialogs.h"

#include "devicesetup/AgreementLayout.h"
#include "devicesetup/SetupArt.h"
#include "devicesetup/SetupTexts.h"
#include "platform/ControlName.h"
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

int ScaleByDpi(int n, int dpi)
{
    // The rounding is done on the absolute value, so a negative n rounds the same way as its
    // positive. For example, 13 at 120 dpi gives (1560 + 48) / 96 = 16.
    const int magnitude = (std::abs(n) * dpi + kStandardDpi / 2) / kStandardDpi;
    return n < 0 ? -magnitude : magnitude;
}

// units x base / divisor, rounded half away from zero.
int ToPixels(int units, int base, int divisor)
{
    // For example, 5 horizontal units with a base of 6 give 30. Adding 2 and dividing by 4 gives
    // 8, which is 7.5 rounded up.
    const int product = units * base;
    return product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
}

} // namespace

QRect DeviceWorkArea(const QWidget* parent)
{
    // With a parent, the area is the whole size of the parent's window at origin 0,0. Without one,
    // it is the primary screen's available geometry, or an empty rectangle when there is no
    // screen.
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
    // The font size in points becomes pixels at the vertical dpi. 8 points at 96 dpi is 10.67,
    // which rounds to 11 pixels. The header font, by contrast, keeps a fixed 11 pixels at every
    // dpi.
    m_dialogFont.setPixelSize(static_cast<int>(std::lround(kDialogFontPoints * m_dpiY / 72.0)));
    setFont(m_dialogFont);
    m_headerFont.setFamily(QStringLiteral("Tahoma"));
    m_headerFont.setPixelSize(kHeaderFontPixels);
    m_headerFont.setWeight(QFont::Bold);
    setWindowIcon(QIcon(LogoPicture(ScaleByDpi(kLogoSide, m_dpiX))));
    m_done = new QPushButton(QString::fromUtf16(texts::Done), this);
    m_done->setObjectName(QStringLiteral("shellDone"));
    m_done->setFlat(true);
    // Opaque, so a template control that reaches below the screen does not show through.
    m_done->setAutoFillBackground(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    if (m_deviceWindow != nullptr) {
        // Watching the device window lets eventFilter follow its moves and resizes.
        m_deviceWindow->installEventFilter(this);
    }
    // The dialog takes its geometry at once, so the controls the subclasses add are placed against
    // a dialog that already has its size.
    CoverWorkArea();
}

QRect SetupDialog::TemplateRect(const QRect& dialogUnits) const
{
    // Each edge is converted on its own and the size is found by subtraction, so neighbouring
    // rectangles share edges without rounding gaps. For example, x 5 and width 151 at 96 dpi give
    // a left edge of 8 and a right edge of (156*6 + 2) / 4 = 234, so the width is 226.
    const int baseX = ScaleByDpi(kFontWidth, m_dpiX);
    const int baseY = ScaleByDpi(kFontHeight, m_dpiY);
    const int left = ToPixels(dialogUnits.x(), baseX, 4);
    const int top = ToPixels(dialogUnits.y(), baseY, 8);
    const int right = ToPixels(dialogUnits.x() + dialogUnits.width(), baseX, 4);
    const int bottom = ToPixels(dialogUnits.y() + dialogUnits.height(), baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QLabel* SetupDialog::AddLabel(int id, const QString& text, const QRect& dialogUnits,
                              Qt::Alignment alignment)
{
    auto* label = new QLabel(LabelText(text), this);
    label->setObjectName(platform::ControlName(id));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setGeometry(TemplateRect(dialogUnits));
    // Every label with IdVersion gets the bold header font. This covers both the version text and
    // CompletionDialog's thank-you line.
    if (id == IdVersion) {
        label->setFont(m_headerFont);
    }
    return label;
}

QLabel* SetupDialog::AddHeader(const QString& text)
{
    QLabel* header = AddLabel(IdHeader, text, kHeaderUnits);
    header->setFont(m_headerFont);
    QPalette colours = header->palette();
    // The header draws in the highlight colour on the base colour. Auto-fill is needed so that the
    // base-coloured background is actually painted.
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    header->setPalette(colours);
    header->setAutoFillBackground(true);
    return header;
}

QLabel* SetupDialog::AddLogo(const QRect& dialogUnits, Qt::Alignment alignment)
{
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("bitmap111"));
    logo->setPixmap(LogoPicture(ScaleByDpi(kLogoSide, m_dpiX)));
    logo->setAlignment(alignment);
    logo->setGeometry(TemplateRect(dialogUnits));
    return logo;
}

QPushButton* SetupDialog::AddButton(int id, const QString& text, const QRect& dialogUnits)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(platform::ControlName(id));
    button->setGeometry(TemplateRect(dialogUnits));
    return button;
}

void SetupDialog::AddRule()
{
    auto* rule = new QLabel(this);
    rule->setObjectName(QStringLiteral("bitmap114"));
    const QRect pixels = TemplateRect(kRuleUnits);
    rule->setGeometry(pixels);
    // The rule takes the highlight colour of the dialog's palette at the moment AddRule runs.
    rule->setPixmap(RulePicture(pixels.size(), palette().color(QPalette::Highlight)));
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the device window's resizes and moves trigger a new cover. The event is still handed on
    // to the base class, so it is not swallowed.
    if (watched == m_deviceWindow &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        CoverWorkArea();
    }
    return QDialog::eventFilter(watched, event);
}

void SetupDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The controls are laid out first and the Done bar is placed last, so raising the bar puts it
    // above every control.
    LayOut();
    PlaceDoneBar();
}

void SetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CoverWorkArea();
    if (QWindow* window = windowHandle()) {
        WatchScreen(window->screen());
        // showEvent runs on every show. UniqueConnection stops repeated shows from connecting
        // FollowScreen more than once.
        connect(window, &QWindow::screenChanged, this, &SetupDialog::FollowScreen,
                Qt::UniqueConnection);
    }
    LayOut();
    PlaceDoneBar();
}

void SetupDialog::PlaceDoneBar()
{
    // The bar is 26 pixels tall at 96 dpi, and (26*192 + 48) / 96 = 52 pixels at 192 dpi.
    const int height = ScaleByDpi(kDoneBarHeight, m_dpiY);
    m_done->setGeometry(0, this->height() - height, width(), height);
    // Over any control of the template that reaches below the screen's bottom.
    m_done->raise();
}

void SetupDialog::CoverWorkArea()
{
    // The platform's placement is tried first, and when it places the dialog nothing else runs.
    // Otherwise the dialog takes the device window's global position and size. Failing that, it
    // takes the screen's work area, but only when that area is valid.
    if (platform::WindowPlacement::current().place(*this)) {
        return;
    }
    if (m_deviceWindow != nullptr) {
        setGeometry(QRect(m_deviceWindow->mapToGlobal(QPoint(0, 0)), m_deviceWindow->size()));
        return;
    }
    const QRect area = DeviceWorkArea(nullptr);
    if (area.isValid()) {
        setGeometry(area);
    }
}

void SetupDialog::FollowScreen(QScreen* screen)
{
    WatchScreen(screen);
    CoverWorkArea();
    LayOut();
}

void SetupDialog::WatchScreen(QScreen* screen)
{
    // The same screen again is a no-op. For a different screen, every connection from the old
    // screen to this dialog is dropped before the new one is made.
    if (screen == m_watchedScreen) {
        return;
    }
    if (m_watchedScreen != nullptr) {
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    }
    m_watchedScreen = screen;
    if (screen != nullptr) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            CoverWorkArea();
            LayOut();
        });
    }
}

AgreementDialog::AgreementDialog(QWidget* parent) : SetupDialog(parent)
{
    AddHeader(QString::fromUtf16(texts::AgreementHeader));
    AddRule();
    AddLogo({5, 20, 46, 41}, Qt::AlignCenter);
    AddLabel(IdVersion, VersionText(), {60, 18, 95, 23});
    AddLabel(0, QString::fromUtf16(texts::MakerLine), {50, 47, 106, 18})
        ->setObjectName(QStringLiteral("makerLine"));
    m_accept = AddButton(IdOk, QString::fromUtf16(texts::AcceptLicense), {5, 69, 68, 14});
    m_decline = AddButton(IdCancel, QString::fromUtf16(texts::DeclineLicense), {88, 69, 68, 14});
    // Accept is the default button, so Enter accepts the agreement.
    m_accept->setDefault(true);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_decline, &QPushButton::clicked, this, &QDialog::reject);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(platform::ControlName(IdAgreementText));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFrameShape(QFrame::Box);
    // These template rectangles are only provisional. The LayOut call at the end replaces the
    // text's and the buttons' geometry with the pixel rectangles from AgreementLayoutFor.
    m_text->setGeometry(TemplateRect({5, 86, 151, 74}));
    // A resource that cannot be opened gives an empty array, which leaves the box empty.
    m_text->setPlainText(AgreementTextFromBytes(AgreementResource()));
    LayOut();
}

void AgreementDialog::LayOut()
{
    const QRect area = DeviceWorkArea(parentWidget());
    const AgreementLayout layout =
        AgreementLayoutFor(area.x() + area.width(), area.y() + area.height());
    m_text->setGeometry(layout.text);
    m_accept->setGeometry(layout.accept);
    m_decline->setGeometry(layout.decline);
}

CompletionDialog::CompletionDialog(QWidget* parent) : SetupDialog(parent)
{
    AddHeader(QString::fromUtf16(texts::CompletionHeader));
    AddRule();
    AddLogo({2, 18, 46, 42}, Qt::AlignLeft | Qt::AlignTop);
    // Using IdVersion gives the thank-you line the bold header font. It is centred in its box.
    AddLabel(IdVersion, QString::fromUtf16(texts::ThankYou), {52, 17, 102, 23}, Qt::AlignCenter);
    AddLabel(IdInstalledText, QString::fromUtf16(texts::Installed), {6, 69, 149, 73});
    QPushButton* close = AddButton(IdOk, QString::fromUtf16(texts::CloseWindow), {89, 146, 68, 14});
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace devicesetup
