#include "shell/OpenOrCloseButtons.h"

namespace shell {

// The own flag counts, not whether the panel shows through its parents.
void OpenOrCloseButtons::panelbool() {
    if (scene::Node* p = panel.get()) p->setActive(!p->activeSelf());
}

void OpenOrCloseButtons::aciksaMenuPaneliKapa() {
    if (scene::Node* p = panel.get(); p && p->activeSelf()) p->setActive(false);
    if (scene::Node* p = panel2.get(); p && p->activeSelf()) p->setActive(false);
}

}  // namespace shell
