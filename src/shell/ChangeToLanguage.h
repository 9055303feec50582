#pragma once
// The language switch behind the English and Turkish buttons: stores the choice, reloads the scene when the
// language really changes (every text reads the language only when it is created), and marks the first
// launch done.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class ChangeToLanguage : public scene::Component {
public:
    scene::NodeRef langPanel;  // hidden after every choice

    void changeToEng();
    void changeToTR();
    // 1 when the stored language is anything but English, else 0.
    int dilDondur() const;

private:
    void choose(int code);
};

}  // namespace shell
