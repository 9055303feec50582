/*
 * Shows the learner's stored progress on the topic tree and writes new progress back. On creation
 * the topic nodes are gathered into skillz from the tree node's children, branch lines are asked
 * for, and the stored flags decide which topics show and which markers turn green. Progress is
 * stored under the topic node's name, so a write first needs the node behind its index. The
 * writing operations change the store and leave the tiles alone; agaciDuzenle brings the tiles and
 * the learned count up to date. Entry 0 of skillz tells whether the list has been filled.
 */
#include "topics/indexSetET.h"

#include <algorithm>
#include <string>

#include "dialogue/script.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/scroll.h"
#include "topics/catalogue.h"

namespace topics {
namespace {

constexpr scene::Color kLearned{0, 255, 0, 255};
constexpr scene::Color kBranchLine{170, 190, 225, 150};
constexpr float kBranchLineWidth = 4;
constexpr float kViewMargin = 40;  // left of topics brought into view that span more than it

// A topic node that the scene gives its own connector (a child "Link") needs no line drawn for it.
bool hasOwnLink(const scene::Node& topic) {
    for (const auto& c : topic.children())
        if (c->name() == "Link") return true;
    return false;
}

void paintLearned(scene::Node& topic) {
    // Child 2 is the learned marker in the order the tree builder adds children: connector, title,
    // marker. A node without it, or whose marker has no image, is left as it is.
    scene::Node* marker = topic.child(2);
    if (marker && marker->image) marker->image->color = kLearned;
}

void setActive(const scene::NodeRef& ref, bool active) {
    if (scene::Node* n = ref.get()) n->setActive(active);
}

}  // namespace

// The entries start empty, so listUnfilled holds until the scene or skillzDoldur supplies the
// nodes.
indexSetET::indexSetET() : skillz(skillCount) {}

void indexSetET::onCreate() {
    paneliAcDuzenleKapat();
}

void indexSetET::onEnable() {
    if (!node().scroll) return;
    std::vector<size_t> newest = newestUnlocked();
    if (newest.empty()) return;
    // newestUnlocked returns indices whose node resolved, which is why get() is dereferenced here
    // without a check.
    scene::Rect box = skillz[newest.front()].get()->rect();
    for (size_t t : newest) {
        const scene::Rect& r = skillz[t].get()->rect();
        // The far edges are taken before x and y move, since they depend on the old origin. A box
        // at x 100, width 50, joined with one at x 20, width 30, gives right 150, x 20, width 130.
        float right = std::max(box.x + box.w, r.x + r.w), bottom = std::max(box.y + box.h, r.y + r.h);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.w = right - box.x;
        box.h = bottom - box.y;
    }
    // Only when some of them lie outside: centred then, or from the left when they span more than the view.
    const scene::Rect view = node().rect();
    // Returns the shift for one axis. With a view from 0 to 1000, a box at 1200 of size 400 gives
    // 500 - 1400 = -900 and lands at 300 to 700; one at 1500 of size 1200 gives 40 - 1500 = -1460.
    auto aim = [](float at, float size, float viewAt, float viewSize) {
        if (at >= viewAt && at + size <= viewAt + viewSize) return 0.f;
        if (size > viewSize) return viewAt + kViewMargin - at;
        return viewAt + viewSize / 2 - (at + size / 2);
    };
    scene::scrollBy(node(), aim(box.x, box.w, view.x, view.w), aim(box.y, box.h, view.y, view.h));
}

std::vector<size_t> indexSetET::newestUnlocked() const {
    const dialogue::Script* script = engine().service<const dialogue::Script>();
    if (!script) return {};
    progress::Progress prefs(engine().store());
    // Walks back from the last panel and stops at the first with a credited topic, so panels the
    // learner has not reached are passed over.
    for (auto panel = script->panels.rbegin(); panel != script->panels.rend(); ++panel) {
        std::vector<size_t> shown;
        for (int t : panel->unlocks) {
            const scene::Node* topic = t >= 0 && static_cast<size_t>(t) < skillz.size()
                                           ? skillz[static_cast<size_t>(t)].get()
                                           : nullptr;
            if (topic && (prefs.unlocked(topic->name()) || prefs.learned(topic->name())))
                shown.push_back(static_cast<size_t>(t));
        }
        if (!shown.empty()) return shown;
    }
    return {};
}

void indexSetET::paneliAcDuzenleKapat() {
    engine().clock().setTimeScale(1);
    setActive(myPanel, true);
    // The list must be filled before the next two calls, which both read skillz. A list already
    // set by the scene is kept.
    if (listUnfilled()) skillzDoldur();
    connectBranches();
    agaciDuzenle();
    setActive(myPanel, false);
}

void indexSetET::connectBranches() {
    // Cleared first, so that running this again does not double the lines.
    node().connectors.clear();
    const Catalogue* catalogue = engine().service<const Catalogue>();
    if (!catalogue) return;
    size_t n = std::min(skillz.size(), catalogue->topics.size());
    for (size_t k = 0; k < n; ++k) {
        int branch = catalogue->topics[k].branch;
        // Skips the root, whose branch is -1, a branch outside the shared range of list and
        // catalogue, and a topic that would hang from itself.
        if (branch < 0 || static_cast<size_t>(branch) >= n || static_cast<size_t>(branch) == k) continue;
        const scene::Node* topic = skillz[k].get();
        if (!topic || hasOwnLink(*topic)) continue;
        node().connectors.push_back(
            {skillz[k], skillz[static_cast<size_t>(branch)], kBranchLineWidth, kBranchLine});
    }
}

void indexSetET::skillzDoldur() {
    for (size_t k = 0; k < skillz.size(); ++k) {
        // Position among the children is the topic index, so other children must come after the
        // topics. Missing ones leave an empty entry.
        scene::Node* c = node().child(k);
        skillz[k] = c ? c->handle() : scene::NodeRef{};
    }
}

void indexSetET::agaciDuzenle() {
    progress::Progress prefs(engine());
    int count = 0;
    for (const scene::NodeRef& ref : skillz) {
        scene::Node* topic = ref.get();
        if (!topic) continue;  // a list the scene left short: nothing to show there
        const std::string name = topic->name();
        if (prefs.learned(name)) {
            ++count;
            // Stored at once with the running count: the last write is the total.
            prefs.setLearnedCount(count);
            topic->setActive(true);
            paintLearned(*topic);
        } else {
            // A learned topic shows whatever its unlocked flag says; the others depend on that
            // flag.
            topic->setActive(prefs.unlocked(name));
        }
    }
    // The node at position 8 also turns green once all four movement lessons are learned.
    if (prefs.learned(progress::kTopicMovement1) && prefs.learned(progress::kTopicMovement2) &&
        prefs.learned(progress::kTopicMovement3) && prefs.learned(progress::kTopicMovement4)) {
        // Paints the marker and nothing more: the count, the flags and the node's visibility stay
        // as the loop left them.
        if (kMovementRulePosition < skillz.size())
            if (scene::Node* n = skillz[kMovementRulePosition].get()) paintLearned(*n);
    }
}

scene::Node* indexSetET::topicForWrite(int i, const char* operation) {
    // Filling runs the whole opening sequence, so an early write also hides the panel and sets the
    // time scale to 1.
    if (listUnfilled()) paneliAcDuzenleKapat();
    scene::Node* topic =
        i >= 0 && static_cast<size_t>(i) < skillz.size() ? skillz[static_cast<size_t>(i)].get() : nullptr;
    if (!topic) {
        engine().log().write(std::string("indexSetET: ") + operation + "(" + std::to_string(i) +
                             ") names no topic node; nothing stored");
    }
    return topic;
}

void indexSetET::passiveSetEt(int i) {
    if (scene::Node* topic = topicForWrite(i, "passiveSetEt"))
        progress::Progress(engine()).setUnlocked(topic->name(), 1);
}

void indexSetET::ogrenildiMi(int i) {
    if (scene::Node* topic = topicForWrite(i, "ogrenildiMi"))
        progress::Progress(engine()).setLearned(topic->name(), 1);
}

void indexSetET::setEt(int k) {
    // Needs no topic node, so it works before the list is filled.
    progress::Progress(engine()).setSelectedTopic(k);
}

void indexSetET::acveyakapa(int i) {
    // Values other than 0 and 1 leave the panel as it is.
    if (i == 0) setActive(myPanel, false);
    if (i == 1) setActive(myPanel, true);
}

void indexSetET::questLineAc() {
    progress::Progress prefs(engine());
    scene::Node* quest = kQuestLinePosition < skillz.size() ? skillz[kQuestLinePosition].get() : nullptr;
    // Relies on the count agaciDuzenle stored: 101 keeps the quest line closed, 102 opens it.
    // Opening returns early, so the two flags cleared below survive.
    if (prefs.learnedCount() > 101) {
        if (quest) quest->setActive(true);
        return;
    }
    if (quest) quest->setActive(false);
    prefs.setLearned(progress::kTopicQuestLine, 0);
    prefs.setUnlocked(progress::kTopicQuestLine, 0);
}

}  // namespace topics
