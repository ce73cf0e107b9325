#pragma once

// The services the desktop program's tests run under, each installed for one test and put
// back after it.

#include "ItemViewTestWallet.h"
#include "TemporaryRegistry.h"
#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"

#include <gtest/gtest.h>

// The desktop edition over a registry of the test's own, so that no test reads or changes the
// user's settings.
class DesktopEditionTest : public ::testing::Test
{
protected:
    TemporaryRegistry m_registry;
    ScopedEdition m_edition{Edition::Desktop};
};

// The desktop program around a wallet: the build's program folder with the icon library,
// the program's settings, prompts answered by the test, and a wallet made from the template
// wallet, installed as the current one with the item clipboard.
class DesktopProgramTest : public DesktopEditionTest
{
protected:
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::OutsideLibrary m_icons{u"libTolvane.so"};
    // Read after the program folder is installed: the icons path defaults to a folder in it.
    CAppSettings m_settings{Edition::Desktop};
    ScopedAppSettings m_installedSettings{&m_settings};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    ItemViewTestWallet m_wallet;
};
