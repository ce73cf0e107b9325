#pragma once

#include "SyncPair.h"

#include <QTreeWidget>

// The list of all Sync Pairs of all devices, sorted by desktop path.
class CSyncListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CSyncListCtrl(QWidget* parent = nullptr);

    void Init();
    // Reads the pairs again and fills the rows.
    void Refresh();
    // Asks, then deletes the selected pair's key and row; 1 when a pair was deleted.
    // A key that cannot be deleted is reported to the user.
    [[nodiscard]] int DeleteSelected();

    const CSyncPairList& Pairs() const { return m_pairs; }

private:
    CSyncPairList m_pairs;
};
