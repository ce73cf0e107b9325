#include "walletui/CategoryPlaces.h"

#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"

#include <QSet>

namespace {

int IdOf(const CCategory& category)
{
    return static_cast<int>(category.GetId());
}

} // namespace

CategoryPlaces::CategoryPlaces(const CCategoryList& categories)
{
    QHash<int, CCategory*> byId;
    QHash<int, int> indexOf;
    QHash<int, QList<CCategory*>> childrenOf;
    for (int i = 0; i < categories.GetCount(); ++i) {
        CCategory* category = categories.GetCategory(i);
        byId.insert(IdOf(*category), category);
        indexOf.insert(IdOf(*category), i);
        childrenOf[category->GetCategoryId()].append(category);
    }

    // Everything below a category that stands at the top stands in the tree too.
    QSet<int> placed;
    const auto placeAtTop = [&](CCategory* top) {
        m_topLevel.push_back(top);
        m_shownParent.insert(IdOf(*top), 0);
        placed.insert(IdOf(*top));
        std::vector<int> pending{IdOf(*top)};
        while (!pending.empty()) {
            const int parent = pending.back();
            pending.pop_back();
            for (CCategory* child : childrenOf.value(parent)) {
                if (!placed.contains(IdOf(*child))) {
                    placed.insert(IdOf(*child));
                    m_shownParent.insert(IdOf(*child), parent);
                    pending.push_back(IdOf(*child));
                }
            }
        }
    };
    for (int i = 0; i < categories.GetCount(); ++i) {
        CCategory* category = categories.GetCategory(i);
        const int parent = category->GetCategoryId();
        if ((parent == 0 || !byId.contains(parent)) && !placed.contains(IdOf(*category))) {
            placeAtTop(category);
        }
    }
    // What is left hangs below a loop of parents. Walking up from it meets either a category
    // already placed (under a loop placed meanwhile) or one seen on this walk: the loop.
    QHash<int, int> walkOf;
    for (int i = 0; i < categories.GetCount(); ++i) {
        CCategory* start = categories.GetCategory(i);
        int id = IdOf(*start);
        while (!placed.contains(id) && !walkOf.contains(id)) {
            walkOf.insert(id, i);
            id = byId.value(id)->GetCategoryId();
        }
        if (placed.contains(id) || walkOf.value(id) != i) {
            continue;
        }
        // id lies on a new loop: its first member in list order stands at the top.
        int first = id;
        for (int member = byId.value(id)->GetCategoryId(); member != id;
             member = byId.value(member)->GetCategoryId()) {
            if (indexOf.value(member) < indexOf.value(first)) {
                first = member;
            }
        }
        placeAtTop(byId.value(first));
    }
}

int CategoryPlaces::ShownParentId(int categoryId) const
{
    return m_shownParent.value(categoryId, 0);
}
