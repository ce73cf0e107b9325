/*
 * Supplies the process-wide URL opener, which hands each address to the desktop's default handler
 * through QDesktopServices.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace platform {
namespace {

class DesktopServicesOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

UrlOpener& UrlOpener::defaultInstance()
{
    // Built on first call and shared by every caller after that.
    static DesktopServicesOpener desktopServices;
    return desktopServices;
}

} // namespace platform
