#pragma once

#include "platform/Registry.h"
#include "platform/ScreenMetrics.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ScopedEnvironment.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A simulated device for one test: its own registry file, scripted prompts, the screen
// measures of its profile and a shown window of its screen's size.
class DeviceSetupFixture : public testing::Test
{
protected:
    DeviceSetupFixture();
    ~DeviceSetupFixture() override;

    platform::Registry DeviceRegistry() const;
    // Writes the former edition's Instl value.
    void MarkFormerEdition(const platform::RegValue& value) const;
    [[nodiscard]] bool FormerKeyExists() const;

    // The device's screen: a shown top-level window of that size, at that many dots per inch.
    QWidget& UseDevice(const QSize& screen, int dpi = 96);

    platform::ScriptedUiPrompts m_prompts;

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_useRegistry;
    platform::ScopedService<platform::UiPrompts> m_usePrompts{m_prompts};
    std::unique_ptr<platform::ScopedService<platform::ScreenMetrics>> m_useMetrics;
    std::unique_ptr<platform::FixedScreenMetrics> m_metrics;
    std::unique_ptr<QWidget> m_device;
};
