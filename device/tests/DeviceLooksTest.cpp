#include "DeviceTestSupport.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// How the device's own windows look on each screen: sizes follow the screen's resolution,
// and nothing covers or clips the text of another control.

namespace {

struct LookCase
{
    const char* name;
    DeviceProfile profile;
};

std::vector<LookCase> LookCases()
{
    DeviceProfile older = Profile("qvga");
    older.osMajor = 4;
    return {{"qvga", Profile("qvga")},
            {"vga", Profile("vga")},
            {"landscape", Profile("landscape")},
            {"square", Profile("square")},
            {"older", older}};
}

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
    const auto measure = [&metrics](const char* screen) {
        const CVessikApp app(Profile(screen));
        std::vector<int> sizes;
        for (const QStyle::PixelMetric metric : metrics) {
            sizes.push_back(StyleMetric(metric));
        }
        // A check box's square keeps up with its text.
        QCheckBox box(QStringLiteral("Show passwords"));
        const int square =
            QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box);
        EXPECT_GE(square * 2, box.fontMetrics().height()) << screen;
        return sizes;
    };
    const int hostIndicator = StyleMetric(QStyle::PM_IndicatorWidth);
    const std::vector<int> small = measure("qvga");
    const std::vector<int> large = measure("vga");
    for (std::size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(large[i], 2 * small[i]) << "metric " << metrics[i];
    }
    // The host's style comes back with the program's end.
    EXPECT_EQ(StyleMetric(QStyle::PM_IndicatorWidth), hostIndicator);
}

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
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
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
        EXPECT_GE(pathLabel->height(), pathLabel->sizeHint().height());
        const QList<QWidget*> controls = TextControls(dialog);
        for (QWidget* a : controls) {
            for (QWidget* b : controls) {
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
                             return std::string(test.param.name);
                         });

} // namespace
