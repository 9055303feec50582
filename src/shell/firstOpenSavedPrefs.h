#pragma once
// The first-launch gate: on a device where no language was chosen yet it shows the language chooser and
// empties the store; otherwise it removes the chooser and itself from the scene.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class firstOpenSavedPrefs : public scene::Component {
public:
    scene::NodeRef chooseYourLanguage;

    void onCreate() override { getLanguage(); }
    void getLanguage();
    void destroyFirstTimeObjects();
};

}  // namespace shell
