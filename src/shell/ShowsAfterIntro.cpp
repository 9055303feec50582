/*
 * Decides on each enable whether the target shows, from stored progress and this node's tag;
 * OpenTheButton shows it regardless, without changing the stored progress.
 */
#include "shell/ShowsAfterIntro.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace shell {
namespace {
constexpr const char* kIntroTag = "firstACT";
constexpr int kFirstOpenPanel = 10;
}  // namespace

void ShowsAfterIntro::CheckButton() {
    int saved = progress::Progress(engine()).savedDialogue();
    // Both conditions must hold to hide: a saved index of 9 on an untagged node still shows the
    // target.
    bool hide = saved < kFirstOpenPanel && node().tag() == kIntroTag;
    if (scene::Node* target = objem.get()) target->setActive(!hide);
}

void ShowsAfterIntro::OpenTheButton() {
    if (scene::Node* target = objem.get()) target->setActive(true);
}

}  // namespace shell
