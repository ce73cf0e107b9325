/*
 * Tests of the test helpers: ScopedEnvironment across four states, ModalDialogScript's answers and
 * its failures for unexpected, mistyped and unreached dialogs, control lookup and clicking,
 * WaitUntil, and the crash report of a real program. Dialog tests call exec directly, so the
 * script must answer each shown dialog or the test blocks. Failures the helpers raise are caught
 * with EXPECT_NONFATAL_FAILURE and matched by a substring of their message.
 */
#include "testsupport/Controls.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ProgramEnd.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/WaitUntil.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <optional>

namespace {

// Used only here; each ScopedEnvironmentTest case expects it unset before it starts and after it
// ends.
constexpr char kVariable[] = "VESSIK_TESTSUPPORT_PROBE";

// A dialog whose OK button (identifier 1) accepts it.
class OkDialog : public QDialog
{
public:
    OkDialog()
    {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        // Named as the helpers look controls up, so FindControl and ClickButton with identifier 1
        // reach this button.
        ok->setObjectName(platform::ControlName(1));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
};

struct EnvironmentCase
{
    const char* name;
    std::optional<QByteArray> before;
    std::optional<QByteArray> during;
};

class ScopedEnvironmentTest : public testing::TestWithParam<EnvironmentCase>
{
protected:
    static std::optional<QByteArray> Current()
    {
        if (!qEnvironmentVariableIsSet(kVariable)) {
            return std::nullopt;
        }
        return qgetenv(kVariable);
    }
};

TEST_P(ScopedEnvironmentTest, SetsForItsScopeAndPutsTheOldStateBack)
{
    const EnvironmentCase& c = GetParam();
    {
        const ScopedEnvironment outer(kVariable, c.before);
        {
            // Nesting shows that each scope restores what it found, not the state from before the
            // test.
            const ScopedEnvironment inner(kVariable, c.during);
            EXPECT_EQ(Current(), c.during);
        }
        EXPECT_EQ(Current(), c.before);
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet(kVariable));
}

INSTANTIATE_TEST_SUITE_P(
    States, ScopedEnvironmentTest,
    testing::Values(EnvironmentCase{"unset_to_value", std::nullopt, QByteArray("b")},
                    EnvironmentCase{"value_to_unset", QByteArray("a"), std::nullopt},
                    EnvironmentCase{"value_to_value", QByteArray("a"), QByteArray("b")},
                    EnvironmentCase{"empty_to_value", QByteArray(""), QByteArray("b")}),
    [](const testing::TestParamInfo<EnvironmentCase>& test) {
        return std::string(test.param.name);
    });

TEST(ModalDialogScriptTest, AnswersDialogsInOrderAndRecordsThem)
{
    ModalDialogScript script;
    // Steps are taken in order: the first dialog shown gets this one, which clicks OK so exec
    // returns Accepted.
    script.Then([](QDialog& dialog) { testsupport::ClickButton(dialog, 1); });
    script.Then<QMessageBox>([](QMessageBox& box) { box.reject(); });

    OkDialog first;
    EXPECT_EQ(first.exec(), QDialog::Accepted);
    QMessageBox second;
    EXPECT_EQ(second.exec(), QDialog::Rejected);
    // The first entry is QDialog because OkDialog declares no meta-object of its own.
    EXPECT_EQ(script.Shown(),
              (QStringList{QStringLiteral("QDialog"), QStringLiteral("QMessageBox")}));
}

TEST(ModalDialogScriptTest, UnexpectedDialogFailsAndIsRejected)
{
    OkDialog dialog;
    int result = -2;
    // With no steps at all, the shown dialog causes a failure matched by this text and is
    // rejected, so exec returns.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDialogScript script;
            result = dialog.exec();
        },
        "unexpected dialog");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalDialogScriptTest, DialogOfAnotherClassFailsAndIsRejected)
{
    OkDialog dialog;
    int result = -2;
    // A step typed for QMessageBox does not take a plain dialog: a failure is recorded, and the
    // dialog is rejected instead of accepted.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDialogScript script;
            script.Then<QMessageBox>([](QMessageBox& box) { box.accept(); });
            result = dialog.exec();
        },
        "expected a QMessageBox");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalDialogScriptTest, StepsNeverReachedFail)
{
    // The failure comes when the script is destroyed with a step left, so it sits inside the
    // checked block.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDialogScript script;
            script.Then([](QDialog& dialog) { dialog.reject(); });
        },
        "never shown");
}

TEST(ControlsTest, FindsAControlByItsIdentifierAndType)
{
    OkDialog dialog;
    EXPECT_NE(testsupport::FindControl<QPushButton>(dialog, 1), nullptr);
    // The identifier matches but the type does not, so no control is found.
    EXPECT_EQ(testsupport::FindControl<QDialog>(dialog, 1), nullptr);
    EXPECT_EQ(testsupport::FindControl(dialog, 2), nullptr);
}

TEST(ControlsTest, ClickingAMissingButtonFailsAndEndsTheDialog)
{
    OkDialog dialog;
    ModalDialogScript script;
    script.Then([](QDialog& shown) {
        // Identifier 7 is absent; ClickButton ends the dialog with -1, which exec returns below.
        EXPECT_NONFATAL_FAILURE(testsupport::ClickButton(shown, 7), "no button id7");
    });
    EXPECT_EQ(dialog.exec(), -1);
}

TEST(WaitUntilTest, WaitsForTheConditionWhileEventsRun)
{
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    EXPECT_TRUE(testsupport::WaitUntil([&reached] { return reached; }));
    // An always-false condition with a 1 ms limit returns false rather than blocking.
    EXPECT_FALSE(testsupport::WaitUntil([] { return false; }, 1));
}

// A real program that dies from a signal shows in the test's failure what it wrote to its
// standard error and where it crashed, for each way of crashing.
struct CrashCase
{
    const char* how;
    int signal;
};

class CrashReportTest : public testing::TestWithParam<CrashCase>
{
};

TEST_P(CrashReportTest, AProgramThatDiesFromASignalShowsItsStandardErrorAndItsStacks)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Preloads the crash report so the dying program writes its signal and stacks to standard
    // error, which the failed AwaitSuccessfulExit then carries in its message.
    testsupport::ReportCrashes(environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VESSIK_CRASHING_PROGRAM), {QString::fromLatin1(GetParam().how)});
    ASSERT_TRUE(program.waitForStarted());

    const testing::AssertionResult end = testsupport::AwaitSuccessfulExit(program);

    ASSERT_FALSE(end);
    const std::string report = end.message();
    using testing::HasSubstr;
    EXPECT_THAT(report, HasSubstr("the crashing program is about to crash"));
    EXPECT_THAT(report, HasSubstr("CrashDeliberately")) << "the stack names where it crashed";
    EXPECT_THAT(report, HasSubstr("died from signal " + std::to_string(GetParam().signal)));
    // Every thread's stack, and so the waiting thread's name, is expected only where gdb is
    // installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
        EXPECT_THAT(report, HasSubstr("WaitingThreadOfTheCrashingProgram"))
            << "every thread's stack is shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CrashReportTest,
                         testing::Values(CrashCase{"abort", SIGABRT}, CrashCase{"fault", SIGSEGV}),
                         [](const testing::TestParamInfo<CrashCase>& test) {
                             return std::string(test.param.how);
                         });

} // namespace
