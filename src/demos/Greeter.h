#pragma once
// The input field lesson's example: when the learner submits a name, it is read from the field and greeted
// in the debug log and on a label.
#include <string>

#include "scene/api.h"

namespace demos {

class Greeter : public scene::Component {
public:
    scene::WidgetRef<scene::InputField> nameField;
    scene::WidgetRef<scene::TextLabel> greeting;

    void greet() {
        if (!nameField) return;
        std::string name = nameField->text;
        log("Hello, " + name);
        if (greeting) greeting->text = "Hello, " + name;
    }
};

}  // namespace demos
