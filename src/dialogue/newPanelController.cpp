#include "dialogue/newPanelController.h"

#include <algorithm>

#include "dialogue/MultiLanguage.h"
#include "dialogue/script.h"
#include "progress/progress.h"
#include "scene/engine.h"

namespace dialogue {
namespace {
constexpr const char* kPanelRoot = "Canvas/Tutorial/";
constexpr const char* kBreakPointTag = "breakPoint";

void setActive(const scene::NodeRef& ref, bool active) {
    if (scene::Node* n = ref.get()) n->setActive(active);
}
}  // namespace

newPanelController::newPanelController() : diyalogScenes(kPanelCount) {}

void newPanelController::onCreate() {
    progress::Progress prefs(engine());
    int stored = prefs.savedDialogue();
    int last = static_cast<int>(diyalogScenes.size()) - 1;
    // The stored index is checked against the course's panels where it is read; a scene with fewer panels
    // still resumes on one of its own.
    int index = std::clamp(stored, 0, std::max(0, last));
    if (index != stored) {
        engine().log().write("newPanelController: stored savedDialogue " + std::to_string(stored) +
                             " is outside 0.." + std::to_string(last) + "; resuming at panel " +
                             std::to_string(index));
    }
    aktifSahneIndexi = index;
    if (!diyalogScenes.empty()) setActive(diyalogScenes[static_cast<size_t>(index)], true);
}

void newPanelController::onStart() {
    // Showing and at once hiding the tree panel lets the components under it set themselves up unseen.
    setActive(myPanelPT, true);
    setActive(myPanelPT, false);
}

void newPanelController::step(int direction) {
    int last = static_cast<int>(diyalogScenes.size()) - 1;
    int next = aktifSahneIndexi + direction;
    if (next < 0 || next > last) return;
    setActive(diyalogScenes[static_cast<size_t>(aktifSahneIndexi)], false);
    aktifSahneIndexi = next;
    scene::Node* shown = diyalogScenes[static_cast<size_t>(next)].get();
    if (shown) shown->setActive(true);
    if (shown && shown->tag() == kBreakPointTag) {
        progress::Progress(engine()).setSavedDialogue(aktifSahneIndexi);
    }
}

void newPanelController::onLateFrame() {
    // Whoever moved the index (a step, a lesson jump), the panel after the shown one is prepared next.
    if (aktifSahneIndexi == aheadOf_) return;
    aheadOf_ = aktifSahneIndexi;
    std::vector<scene::NodeRef> ahead;
    if (scene::Node* next = returnIndexScene(aktifSahneIndexi + 1)) {
        ahead.push_back(next->handle());
        // Its row of the dialogue, which it would only take once shown.
        for (const auto& child : next->children())
            if (auto* row = child->component<MultiLanguage>(); row && !row->created())
                row->prepareFor(aktifSahneIndexi + 1);
    }
    engine().setShownNext(std::move(ahead));
}

void newPanelController::sagaGec() {
    step(+1);
}
void newPanelController::solaGec() {
    step(-1);
}

scene::Node* newPanelController::returnActiveScene() const {
    return returnIndexScene(aktifSahneIndexi);
}

scene::Node* newPanelController::returnIndexScene(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= diyalogScenes.size()) return nullptr;
    return diyalogScenes[static_cast<size_t>(i)].get();
}

void newPanelController::onImport() {
    // The authoring-time check: fill the list from the panel paths when both ends are still empty.
    if (!diyalogScenes.empty() && !diyalogScenes.front() && !diyalogScenes.back()) {
        engine().log().write("Array Dolduruldu");
        autoFillToArray();
    } else {
        engine().log().write("Array Dolu");
    }
}

void newPanelController::autoFillToArray() {
    for (size_t k = 0; k < diyalogScenes.size(); ++k) {
        arrayPath = kPanelRoot + std::to_string(k);
        scene::Node* n = scene().find(arrayPath);
        diyalogScenes[k] = n ? n->handle() : scene::NodeRef{};
    }
}

}  // namespace dialogue
