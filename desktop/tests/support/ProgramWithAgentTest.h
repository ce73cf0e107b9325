#pragma once

// The real desktop program run to its end in a private environment, with the test agent
// (tests/restart-agent) preloaded into it playing the user; the agent logs in with "secret"
// unless VESSIK_AGENT_PASSWORD is set otherwise.

#include "walletui/testing/AgentReport.h"
#include "walletui/testing/PrivateProgramEnvironment.h"

#include <gtest/gtest.h>

class ProgramWithAgentTest : public ::testing::Test
{
protected:
    ProgramWithAgentTest()
    {
        m_programs.PreloadAgent(QStringLiteral(VESSIK_RESTART_AGENT));
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_PASSWORD"), QStringLiteral("secret"));
    }

    // Runs the program with the arguments while the agent plays the user in the mode; what
    // the agent reported.
    AgentReport Run(const QString& mode, const QStringList& arguments)
    {
        return m_programs.RunAgent(QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"), mode,
                                   arguments);
    }

    PrivateProgramEnvironment m_programs;
};
