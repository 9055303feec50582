/*
 * Reads the stored first-open mark on creation and takes one of two ways: remove the nodes for
 * good, or show the chooser with a cleared store.
 */
#include "shell/firstOpenSavedPrefs.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace shell {

void firstOpenSavedPrefs::getLanguage() {
    progress::Progress prefs(engine());
    if (prefs.firstOpenDone() != 0) {
        destroyFirstTimeObjects();
        return;
    }
    if (scene::Node* chooser = chooseYourLanguage.get()) chooser->setActive(true);
    // This runs on every creation while the mark is still zero, so nothing stored before then
    // survives.
    prefs.deleteEverything();
}

void firstOpenSavedPrefs::destroyFirstTimeObjects() {
    if (scene::Node* chooser = chooseYourLanguage.get()) scene().remove(*chooser);
    scene().remove(node());
}

}  // namespace shell
