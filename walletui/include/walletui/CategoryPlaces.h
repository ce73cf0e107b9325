#pragma once

#include <QHash>
#include <vector>

class CCategory;
class CCategoryList;

// Where each category of a wallet stands in its tree, so that none is ever hidden with its cards
// and sub-categories. A category stands under its parent, or at the top of the wallet when its
// parent is 0, when its parent does not exist, or when its parents lead back to it (a loop,
// which a file we did not write may hold): of each loop the first category in list order stands
// at the top and the others below it, as their parents say.
class CategoryPlaces
{
public:
    explicit CategoryPlaces(const CCategoryList& categories);

    // The categories at the top of the wallet, in list order.
    const std::vector<CCategory*>& TopLevel() const { return m_topLevel; }
    // The category a category stands under: 0 at the top (also for an unknown id).
    int ShownParentId(int categoryId) const;

private:
    std::vector<CCategory*> m_topLevel;
    QHash<int, int> m_shownParent;
};
