/*
 * Gives each test its own simulated device. An environment variable points the device registry at
 * a file inside a fresh temporary folder, and the fixture scripts the prompts. UseDevice then
 * installs fixed screen metrics and shows a window of the screen's size.
 */
#include "DeviceSetupFixture.h"

#include "devicesetup/FormerEdition.h"
#include "testsupport/WaitUntil.h"

#include <QDir>

DeviceSetupFixture::DeviceSetupFixture()
    : m_useRegistry("VESSIK_DEVICE_REGISTRY",
                    QDir(m_folder.path()).filePath(QStringLiteral("device-registry.db")).toUtf8())
{
}

DeviceSetupFixture::~DeviceSetupFixture()
{
    // Members are destroyed in reverse order, which would destroy m_metrics before the service
    // that refers to it. Resetting the service first ends it while the metrics still exist.
    m_useMetrics.reset();
}

platform::Registry DeviceSetupFixture::DeviceRegistry() const
{
    return platform::Registry::forMachine(platform::Machine::Device);
}

void DeviceSetupFixture::MarkFormerEdition(const platform::RegValue& value) const
{
    platform::RegKey key;
    ASSERT_EQ(key.create(DeviceRegistry().root(platform::RegRoot::LocalMachine),
                         devicesetup::FormerEditionKey),
              platform::RegResult::Ok);
    ASSERT_EQ(key.setValue(devicesetup::FormerEditionValue, value), platform::RegResult::Ok);
}

bool DeviceSetupFixture::FormerKeyExists() const
{
    platform::RegKey key;
    return key.open(DeviceRegistry().root(platform::RegRoot::LocalMachine),
                    devicesetup::FormerEditionKey) == platform::RegResult::Ok;
}

QWidget& DeviceSetupFixture::UseDevice(const QSize& screen, int dpi)
{
    // The same ordering applies when UseDevice is called again.
    m_useMetrics.reset();
    // The third value scales with dpi: 16 at 96 dpi and 32 at 192 dpi.
    m_metrics = std::make_unique<platform::FixedScreenMetrics>(dpi, dpi, 16 * dpi / 96);
    m_useMetrics = std::make_unique<platform::ScopedService<platform::ScreenMetrics>>(*m_metrics);
    m_device = std::make_unique<QWidget>();
    m_device->resize(screen);
    m_device->show();
    EXPECT_TRUE(testsupport::WaitUntil([this] { return m_device->isVisible(); }));
    return *m_device;
}
