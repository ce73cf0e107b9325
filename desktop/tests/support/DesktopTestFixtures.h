#pragma once

// The services the desktop program's tests run under, each installed for one test and put
// back after it.

#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/Edition.h"
#include "walletui/testing/ItemViewTestWallet.h"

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
// prompts answered by the test, and a wallet made from the template wallet, installed as the
// current one with the rest of the program's services.
class DesktopProgramTest : public DesktopEditionTest
{
protected:
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::OutsideLibrary m_icons{u"libTolvane.so"};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    // Made after the program folder is installed: the icons path defaults to a folder in it.
    ItemViewTestWallet m_wallet;
    CAppSettings& m_settings = m_wallet.services.Settings();
};
