#include "DeviceWindow.h"

#include <QLabel>
#include <QVBoxLayout>

DeviceWindow::DeviceWindow(const DeviceScreen& screen, const QString& profileName)
{
    setWindowTitle(QStringLiteral("Pocket PC (%1, %2 x %3)")
                       .arg(profileName)
                       .arg(screen.size.width())
                       .arg(screen.size.height()));
    setFixedSize(screen.size);
    auto* status = new QLabel(QStringLiteral("Installing Vessik 2006..."), this);
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
}
