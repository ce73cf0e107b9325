/*
 * Checks the texts a user can see: no string resource, and no label or button of the options
 * dialog or of any sync pair wizard page, contains the listed platform words, drive paths or share
 * paths. At the same time, at least one text must show a home-folder path under Documents.
 */
#include "DlgOptions.h"
#include "SyncPairWizard.h"
#include "SyncStrings.h"
#include "SyncTestFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <gmock/gmock.h>

namespace {

// Every text a widget shows to the user.
QStringList TextsOf(const QWidget& root)
{
    // findChildren searches recursively, so nested child widgets are included.
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    return texts;
}

TEST(PlatformWordsTest, NoTextNamesTheWindowsPlatformItsServicesOrItsPaths)
{
    QStringList texts;
    // Every string id from AppTitle through 200, inclusive, is loaded.
    for (unsigned id = SyncStringId::AppTitle; id <= 200; ++id) {
        texts << LoadResString(id);
    }
    CSyncOptions options;
    // The temporary dialog lives until the end of this statement, long enough for its texts to be
    // copied.
    texts << TextsOf(CDlgOptions(options));
    CSyncPairWizard wizard;
    for (const int id : wizard.pageIds()) {
        texts << TextsOf(*wizard.page(id));
    }
    // Converted to std::string so that the gmock substring matchers can inspect them.
    std::vector<std::string> shown;
    for (const QString& text : std::as_const(texts)) {
        shown.push_back(text.toStdString());
    }
    for (const char* word :
         {"ActiveSync", "log on to Windows", "C:\\", "Documents and Settings", "\\\\server"}) {
        EXPECT_THAT(shown, ::testing::Not(::testing::Contains(::testing::HasSubstr(word)))) << word;
    }
    EXPECT_THAT(shown, ::testing::Contains(::testing::HasSubstr("/home/tavish/Documents/")));
}

} // namespace
