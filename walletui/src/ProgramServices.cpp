/*
 * Holds the edition, its settings and an idle timer built with those settings.
 */
#include "walletui/ProgramServices.h"

ProgramServices::ProgramServices(Edition edition, IdleShutdownTarget& target)
    : m_edition(edition), m_settings(edition), m_idleTimer(m_settings, target)
{
}
