// CDataLayer transactions and their guard, CTransaction.

#include "SqlDatabase.h"
#include "brennic/DataLayer.h"

int CDataLayer::BeginTransaction()
{
    return m_connected && m_database->beginTransaction() ? 1 : 0;
}

int CDataLayer::CommitTransaction()
{
    return m_connected && m_database->commitTransaction() ? 1 : 0;
}

int CDataLayer::RollbackTransaction()
{
    return m_connected && m_database->rollbackTransaction() ? 1 : 0;
}

int CDataLayer::transactionDepth() const
{
    return m_connected ? m_database->transactionDepth() : 0;
}

CTransaction::CTransaction(CDataLayer& layer)
    : m_layer(layer), m_level(layer.BeginTransaction() ? layer.transactionDepth() : 0)
{
}

CTransaction::~CTransaction()
{
    Rollback();
}

int CTransaction::IsActive() const
{
    // A rollback of an enclosing level, or a disconnection, ends this one too.
    return m_level != 0 && m_layer.transactionDepth() >= m_level ? 1 : 0;
}

int CTransaction::Commit()
{
    if (!IsActive() || m_layer.transactionDepth() != m_level || !m_layer.CommitTransaction()) {
        return 0;
    }
    m_level = 0;
    return 1;
}

int CTransaction::Rollback()
{
    if (!IsActive()) {
        m_level = 0;
        return 0;
    }
    // Levels opened inside this one and left open go first.
    while (m_layer.transactionDepth() > m_level) {
        if (!m_layer.RollbackTransaction()) {
            break;
        }
    }
    const int rolledBack = m_layer.transactionDepth() == m_level && m_layer.RollbackTransaction();
    m_level = 0;
    return rolledBack ? 1 : 0;
}
