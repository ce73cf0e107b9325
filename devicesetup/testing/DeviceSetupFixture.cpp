#include "DeviceSetupFixture.h"

#include "DialogDriver.h"
#include "devicesetup/FormerEdition.h"

#include <QDir>

DeviceSetupFixture::DeviceSetupFixture() : m_previousRegistry(qgetenv("VESSIK_DEVICE_REGISTRY"))
{
    qputenv("VESSIK_DEVICE_REGISTRY",
            QDir(m_folder.path()).filePath(QStringLiteral("device-registry.db")).toUtf8());
}

DeviceSetupFixture::~DeviceSetupFixture()
{
    m_useMetrics.reset();
    qputenv("VESSIK_DEVICE_REGISTRY", m_previousRegistry);
}

platform::Registry DeviceSetupFixture::deviceRegistry() const
{
    return platform::Registry::forMachine(platform::Machine::Device);
}

void DeviceSetupFixture::markFormerEdition(const platform::RegValue& value) const
{
    platform::RegKey key;
    ASSERT_EQ(key.create(deviceRegistry().root(platform::RegRoot::LocalMachine),
                         devicesetup::FormerEditionKey),
              platform::RegResult::Ok);
    ASSERT_EQ(key.setValue(devicesetup::FormerEditionValue, value), platform::RegResult::Ok);
}

bool DeviceSetupFixture::formerKeyExists() const
{
    platform::RegKey key;
    return key.open(deviceRegistry().root(platform::RegRoot::LocalMachine),
                    devicesetup::FormerEditionKey) == platform::RegResult::Ok;
}

QWidget& DeviceSetupFixture::useDevice(const QSize& screen, int dpi)
{
    m_useMetrics.reset();
    m_metrics = std::make_unique<platform::FixedScreenMetrics>(dpi, dpi, 16 * dpi / 96);
    m_useMetrics = std::make_unique<platform::ScopedService<platform::ScreenMetrics>>(*m_metrics);
    m_device = std::make_unique<QWidget>();
    m_device->resize(screen);
    m_device->show();
    EXPECT_TRUE(waitUntil([this] { return m_device->isVisible(); }));
    return *m_device;
}
