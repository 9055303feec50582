#pragma once
// The topic tree state: the ordered topic nodes, their unlocked and learned flags in the store, the learned
// count, the selected topic, the tree panel and the quest-line gate.
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace topics {

class indexSetET : public scene::Component {
public:
    // Fixed positions of the list.
    static constexpr size_t kMovementRulePosition = 8;
    static constexpr size_t kQuestLinePosition = 106;

    indexSetET();

    std::vector<scene::NodeRef> skillz;  // entry k is topic k; filled from the children when entry 0 is empty
    scene::NodeRef myPanel;              // the tree panel

    void paneliAcDuzenleKapat();
    void skillzDoldur();
    void agaciDuzenle();
    void passiveSetEt(int i);
    void ogrenildiMi(int i);
    void setEt(int k);
    void acveyakapa(int i);
    void questLineAc();

    void onCreate() override;
    // Each time the tree shows, the topics unlocked last are scrolled into view.
    void onEnable() override;

    // The topics unlocked last: the unlocks of the latest panel, in course order, that the learner has been
    // credited with. Read from the store's flags and the course script, so nothing more is stored.
    std::vector<size_t> newestUnlocked() const;

private:
    bool listUnfilled() const { return skillz.empty() || !skillz.front(); }
    // Topic i's node, filling the list first if needed; null (with a log line) for an index the list lacks.
    scene::Node* topicForWrite(int i, const char* operation);
    // Asks the renderer for a line from each topic to the topic of its branch.
    void connectBranches();
};

}  // namespace topics
