#include "WalletConnectWait.h"

#include "DialogSupport.h"
#include "platform/BackgroundTask.h"
#include "walletui/EditionHooks.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletText.h"

#include <QEventLoop>

namespace {

constexpr int kOpeningWalletText = 921;

// The shell's wait text, for as long as it lives.
class WaitText
{
public:
    explicit WaitText(const QString& text) { EditionHooks::current().ShowWaitText(text); }
    ~WaitText() { EditionHooks::current().ShowWaitText(QString()); }
    WaitText(const WaitText&) = delete;
    WaitText& operator=(const WaitText&) = delete;
};

} // namespace

CDataLayer::ConnectStatus ConnectShowingWait(CDataLayer& layer, const QString& path)
{
    const WaitCursor cursor;
    const WaitText text(FormatResString(kOpeningWalletText, path));
    CDataLayer::ConnectStatus status = CDataLayer::ConnectOpenFailed;
    QEventLoop loop;
    // Nothing else uses the layer until the connect has ended and its result arrived.
    platform::BackgroundTask connect;
    const bool started = connect.start(
        loop,
        [&layer, walletPath = ToText(path)](const platform::TaskChannel&) {
            return layer.Connect(walletPath);
        },
        [&status, &loop](CDataLayer::ConnectStatus result) {
            status = result;
            loop.quit();
        });
    // Without a thread for the connect, the wallet cannot be opened now.
    if (started) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return status;
}
