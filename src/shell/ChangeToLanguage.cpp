#include "shell/ChangeToLanguage.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace shell {

int ChangeToLanguage::dilDondur() const {
    return progress::Progress(engine()).language() != 0 ? 1 : 0;
}

void ChangeToLanguage::changeToEng() {
    choose(0);
}
void ChangeToLanguage::changeToTR() {
    choose(1);
}

void ChangeToLanguage::choose(int code) {
    progress::Progress prefs(engine());
    if (dilDondur() != code) {
        prefs.setLanguage(code);
        // Carried out after this frame, so the writes below land before the scene is rebuilt.
        engine().requestReload(0);
    } else if (engine().store().has(progress::kLanguage) &&
               engine().store().getInt(progress::kLanguage) != code) {
        prefs.setLanguage(code);  // a stray code read as this language: the choice stores the real one
    }
    prefs.setFirstOpenDone();
    if (scene::Node* panel = langPanel.get()) panel->setActive(false);
}

}  // namespace shell
