/*
 * Collects the text draws of a frame without painting them. A component copies a style from the
 * skin, may change its copy, and hands it to label, which appends to the list in call order.
 */
#include "scene/gui.h"

namespace scene {

const char* alignName(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
            return "UpperLeft";
        case TextAlign::UpperCenter:
            return "UpperCenter";
        case TextAlign::MiddleLeft:
            return "MiddleLeft";
        case TextAlign::MiddleCenter:
            return "MiddleCenter";
        case TextAlign::LowerCenter:
            return "LowerCenter";
    }
    return "UpperLeft";
}

Gui::Gui() {
    skin_.push_back({"label", 0, TextAlign::UpperLeft, {255, 255, 255, 255}});
    skin_.push_back({"button", 0, TextAlign::MiddleCenter, {255, 255, 255, 255}});
    skin_.push_back({"box", 0, TextAlign::UpperCenter, {255, 255, 255, 255}});
}

TextStyle Gui::style(const std::string& name) const {
    for (const auto& s : skin_)
        if (s.name == name) return s;
    // The constructor adds "label" first, so the front entry exists and is the fallback.
    return skin_.front();
}

void Gui::label(const Rect& rect, const std::string& text, const TextStyle& style) {
    draws_.push_back({text, rect, style});
}

}  // namespace scene
