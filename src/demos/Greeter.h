#pragma once
// The input field lesson's example: when the learner submits a name, it is read from the field and greeted
// in the debug log and on a label, in the pattern of `caption` ("Hello, {0}" in the learner's language), a
// hidden label the scene fills from the interface texts.
#include <string>

#include "demos/Caption.h"
#include "scene/api.h"

namespace demos {

class Greeter : public scene::Component {
public:
    scene::WidgetRef<scene::InputField> nameField;
    scene::WidgetRef<scene::TextLabel> greeting;
    scene::WidgetRef<scene::TextLabel> caption;  // none: the English pattern

    void greet() {
        if (!nameField) return;
        std::string name = nameField->text;
        std::string line = fillCaption(caption ? caption->text : "Hello, {0}", name);
        log(line);
        if (greeting) greeting->text = line;
    }
};

}  // namespace demos
