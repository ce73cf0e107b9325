/*
 * Checks that the device program's looks follow the chosen profile's screen. Style metrics and the
 * arrows drawn by four kinds of control are measured on the qvga and vga profiles and compared
 * with each other and with the host's own values. The two password dialogs are laid out over a
 * screen of each profile and checked for overlapping text controls and a clipped wallet path. Each
 * measurement builds its own CVessikApp, so a profile's scaling lasts only while that object
 * lives, and the host values are read while no such object exists.
 */
#include "DeviceTestSupport.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/DpiScaling.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <functional>
#include <set>

// How the device's own windows look on each screen: sizes follow the screen's resolution,
// and nothing covers or clips the text of another control.

namespace {

// One screen the password dialogs are checked on; name becomes the test's suffix through the
// generator given to INSTANTIATE_TEST_SUITE_P.
struct LookCase
{
    const char* name;
    DeviceProfile profile;
};

std::vector<LookCase> LookCases()
{
    // The same screen as the qvga case, but with osMajor set to 4, so one case differs from qvga
    // only in that field.
    DeviceProfile older = Profile("qvga");
    older.osMajor = 4;
    return {{"qvga", Profile("qvga")},
            {"vga", Profile("vga")},
            {"landscape", Profile("landscape")},
            {"square", Profile("square")},
            {"older", older}};
}

// Asks the application's current style with no option or widget, so the answer depends only on
// which style is installed at the moment of the call.
int StyleMetric(QStyle::PixelMetric metric)
{
    return QApplication::style()->pixelMetric(metric);
}

TEST_F(DeviceProgramTest, TheStyleScalesWithTheScreenAsTheFontsDo)
{
    const QStyle::PixelMetric metrics[] = {
        QStyle::PM_IndicatorWidth,          QStyle::PM_IndicatorHeight,
        QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ScrollBarExtent,
        QStyle::PM_DefaultFrameWidth,
    };
    // Each call builds and drops its own CVessikApp, so the metrics are read while that profile's
    // style is in place and the style is gone again when the lambda returns.
    const auto measure = [&metrics](const char* screen) {
        const CVessikApp app(Profile(screen));
        std::vector<int> sizes;
        for (const QStyle::PixelMetric metric : metrics) {
            sizes.push_back(StyleMetric(metric));
        }
        // A check box's square keeps up with its text.
        QCheckBox box(QStringLiteral("Show passwords"));
        // Passing the check box as the widget lets the style answer for that control and its font
        // rather than in general.
        const int square =
            QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box);
        // The indicator must be at least half the text's line height, so a tall font never sits
        // beside a tiny square.
        EXPECT_GE(square * 2, box.fontMetrics().height()) << screen;
        return sizes;
    };
    // Read before any CVessikApp exists, so this is the host's own value that the last check
    // compares against.
    const int hostIndicator = StyleMetric(QStyle::PM_IndicatorWidth);
    const std::vector<int> small = measure("qvga");
    const std::vector<int> large = measure("vga");
    for (std::size_t i = 0; i < small.size(); ++i) {
        // vga must report exactly twice each qvga metric; if qvga gave an indicator of 13 pixels,
        // vga must give 26.
        EXPECT_EQ(large[i], 2 * small[i]) << "metric " << metrics[i];
    }
    // The host's style comes back with the program's end.
    EXPECT_EQ(StyleMetric(QStyle::PM_IndicatorWidth), hostIndicator);
}

// A control whose only glyphs are arrows.
struct ArrowCase
{
    // Names the control in failure messages.
    const char* control;
    // Builds a fresh control each call; it is called inside the CVessikApp scope so the control
    // takes that profile's style.
    std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<ArrowCase> ArrowCases()
{
    return {
        {"scroll bar",
         [] {
             auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
             bar->setRange(0, 100);
             // The height is scaled too, so the bar stays long enough for both arrows on either
             // screen; only the width comes from the size hint.
             bar->resize(bar->sizeHint().width(), ScaleY(200));
             return bar;
         }},
        {"combo box",
         [] {
             auto box = std::make_unique<QComboBox>();
             // An item with empty text, so the drop-down arrow is the only glyph the box draws.
             box->addItem(QString());
             box->resize(box->sizeHint());
             return box;
         }},
        {"spin box",
         [] {
             auto box = std::make_unique<QSpinBox>();
             // The special value text is shown at the minimum, which a new box holds, so a blank
             // stands in place of the digits.
             box->setSpecialValueText(QStringLiteral(" "));
             box->resize(box->sizeHint());
             return box;
         }},
        {"arrow button",
         [] {
             auto button = std::make_unique<QToolButton>();
             button->setArrowType(Qt::UpArrow);
             button->resize(button->sizeHint());
             return button;
         }},
    };
}

bool IsArrowColour(const QColor& pixel)
{
    // A pixel counts as arrow colour when red exceeds both green and blue by more than 64: pure
    // red gives 255 and any grey gives 0, and the margin keeps antialiased edges that are only
    // partly red.
    return pixel.red() - std::max(pixel.green(), pixel.blue()) > 64;
}

// The size of the first arrow drawn in the control, top to bottom: the box around the pixels
// of the arrows' colour, which nothing else in the control is drawn in, that touch each other.
QSize ArrowExtent(QWidget& control)
{
    // All three text roles turn red, since the controls do not all draw their arrows with the same
    // role.
    QPalette palette = control.palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, Qt::red);
    }
    control.setPalette(palette);
    // Showing the control and running the event loop lets it be polished and laid out before the
    // picture is taken.
    control.show();
    QApplication::processEvents();
    const QImage picture = control.grab().toImage();
    std::vector<QPoint> toVisit;
    // The scan stops at the first red pixel found row by row, so the fill starts from the topmost,
    // then leftmost, arrow pixel.
    for (int y = 0; y < picture.height() && toVisit.empty(); ++y) {
        for (int x = 0; x < picture.width() && toVisit.empty(); ++x) {
            if (IsArrowColour(picture.pixelColor(x, y))) {
                toVisit.emplace_back(x, y);
            }
        }
    }
    QRect arrow;
    // Points are pushed many times by their neighbours; the set makes each one count once.
    std::set<std::pair<int, int>> seen;
    while (!toVisit.empty()) {
        const QPoint point = toVisit.back();
        toVisit.pop_back();
        // The bounds test comes first because neighbours of edge pixels fall outside the picture
        // and must not be read.
        if (!picture.rect().contains(point) || !seen.emplace(point.x(), point.y()).second ||
            !IsArrowColour(picture.pixelColor(point))) {
            continue;
        }
        // A default QRect is null, and joining it with the first pixel gives that pixel's
        // rectangle; if no red pixel was found it stays null and its size is empty.
        arrow |= QRect(point, QSize(1, 1));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // All eight neighbours are pushed, so diagonal strokes stay one arrow; the point
                // itself, at dx and dy of zero, is dropped by the seen set.
                toVisit.push_back(point + QPoint(dx, dy));
            }
        }
    }
    return arrow.size();
}

TEST_F(DeviceProgramTest, TheArrowsGrowWithTheScreenAsTheFontsDo)
{
    for (const ArrowCase& arrow : ArrowCases()) {
        const auto measure = [&arrow](const char* screen) {
            const CVessikApp app(Profile(screen));
            // Made inside the lambda so it is built and destroyed while that profile's application
            // lives.
            const std::unique_ptr<QWidget> control = arrow.make();
            return ArrowExtent(*control);
        };
        const QSize small = measure("qvga");
        const QSize large = measure("vga");
        // An empty size means no arrow-coloured pixel was found at all, so the comparisons below
        // would mean nothing.
        ASSERT_FALSE(small.isEmpty()) << arrow.control;
        // At 96 pixels per inch the host's arrows are left as they are.
        const std::unique_ptr<QWidget> hostControl = arrow.make();
        EXPECT_EQ(ArrowExtent(*hostControl), small) << arrow.control;
        // Twice the size, give or take the pixels that antialiasing and the small screen's
        // tighter buttons take off the smaller arrow; never scaled twice over.
        EXPECT_GE(large.width(), 2 * small.width() - 2) << arrow.control;
        EXPECT_GE(large.height(), 2 * small.height() - 2) << arrow.control;
        // An upper bound of three times catches a size scaled twice over, which would be about
        // four times the small arrow.
        EXPECT_LE(large.width(), 3 * small.width()) << arrow.control;
        EXPECT_LE(large.height(), 3 * small.height()) << arrow.control;
    }
}

// m_app is built from the test's parameter in its initializer, before m_screen, so the profile is
// in force while the screen window exists, and the window is destroyed first.
class PasswordLooksTest : public DeviceProgramTest, public ::testing::WithParamInterface<LookCase>
{
protected:
    // The dialog shown over a screen of the profile, with a path of underscores.
    void Show(CPasswordDialog& dialog)
    {
        dialog.SetPrompt(QStringLiteral("Enter the PIN of your wallet:"));
        dialog.SetWalletPath(QStringLiteral("/home/user/my_wallets/family_wallet.vk2"));
        dialog.show();
        QApplication::processEvents();
    }

    // The dialog's own visible controls that show text or take it.
    static QList<QWidget*> TextControls(QDialog& dialog)
    {
        QList<QWidget*> controls;
        // Only direct children are taken, so every geometry compared is in the dialog's own
        // coordinates.
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo skips controls the dialog keeps hidden; only labels, line edits and
            // buttons are collected.
            if (child->isVisibleTo(&dialog) && (qobject_cast<QLabel*>(child) != nullptr ||
                                                qobject_cast<QLineEdit*>(child) != nullptr ||
                                                qobject_cast<QAbstractButton*>(child) != nullptr)) {
                controls << child;
            }
        }
        return controls;
    }

    void ExpectNothingCoveredOrClipped(QDialog& dialog)
    {
        QLabel* pathLabel = FindControl<QLabel>(&dialog, PasswordDialogControl::WalletPath());
        ASSERT_NE(pathLabel, nullptr);
        // The path label must be at least as tall as its size hint, so a wrapped path is not cut
        // off at the bottom.
        EXPECT_GE(pathLabel->height(), pathLabel->sizeHint().height());
        const QList<QWidget*> controls = TextControls(dialog);
        for (QWidget* a : controls) {
            for (QWidget* b : controls) {
                // Every overlapping pair is reported twice, once in each order.
                if (a != b && a->geometry().intersects(b->geometry())) {
                    ADD_FAILURE() << a->objectName().toStdString() << " "
                                  << a->metaObject()->className() << " covers "
                                  << b->objectName().toStdString() << " "
                                  << b->metaObject()->className();
                }
            }
        }
    }

    std::unique_ptr<CVessikApp> m_app = std::make_unique<CVessikApp>(GetParam().profile);
    QWidget m_screen;
};

TEST_P(PasswordLooksTest, ThePinPadShowsEveryLineWhole)
{
    // The parent window is given exactly the profile's screen size, and the dialog opens over it.
    m_screen.setFixedSize(GetParam().profile.screen);
    m_screen.show();
    CDlgPassword2 dialog(&m_screen);
    Show(dialog);
    ExpectNothingCoveredOrClipped(dialog);
}

TEST_P(PasswordLooksTest, ThePasswordPromptShowsEveryLineWhole)
{
    m_screen.setFixedSize(GetParam().profile.screen);
    m_screen.show();
    CDlgPassword1 dialog(&m_screen);
    Show(dialog);
    ExpectNothingCoveredOrClipped(dialog);
}

INSTANTIATE_TEST_SUITE_P(Screens, PasswordLooksTest, ::testing::ValuesIn(LookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& test) {
                             // The case's name becomes the test's suffix, so the failing screen
                             // shows in the test's name, such as "older".
                             return std::string(test.param.name);
                         });

} // namespace
