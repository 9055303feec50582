/*
 * Sets the target's active flag from the saved dialogue index and the tag of the component's own
 * node; OpenTheButton skips both tests, and its effect lasts until CheckButton next runs.
 */
#include "shell/ButtonControllerForFirst9Scene.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace shell {
namespace {
constexpr const char* kIntroTag = "firstACT";
constexpr int kFirstOpenPanel = 10;
}  // namespace

void ButtonControllerForFirst9Scene::CheckButton() {
    int saved = progress::Progress(engine()).savedDialogue();
    // On a tagged node a saved index of 9 hides the target and 10 shows it.
    bool hide = saved < kFirstOpenPanel && node().tag() == kIntroTag;
    if (scene::Node* target = objem.get()) target->setActive(!hide);
}

void ButtonControllerForFirst9Scene::OpenTheButton() {
    if (scene::Node* target = objem.get()) target->setActive(true);
}

}  // namespace shell
