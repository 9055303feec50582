#pragma once
// The immediate-mode draw pass: components draw labels in screen pixels with styles copied from a skin.
// Every draw of the last frame is kept so the renderer and the driver can read it back.
#include <string>
#include <vector>

#include "scene/math.h"

namespace scene {

enum class TextAlign { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };
const char* alignName(TextAlign a);

struct TextStyle {
    std::string name;
    int fontSize = 0;  // 0: the skin's default size
    TextAlign alignment = TextAlign::UpperLeft;
    Color color{};
};

struct GuiDraw {
    std::string text;
    Rect rect;  // screen pixels, origin at the top left
    TextStyle style;
};

class Gui {
public:
    Gui();
    // A copy of the skin's style `name` ("label", "button", "box"); an unknown name copies "label".
    TextStyle style(const std::string& name) const;
    void label(const Rect& rect, const std::string& text, const TextStyle& style);

    void beginFrame() { draws_.clear(); }
    const std::vector<GuiDraw>& draws() const { return draws_; }

    int screenWidth = kCanvasWidth;
    int screenHeight = kCanvasHeight;

private:
    std::vector<TextStyle> skin_;
    std::vector<GuiDraw> draws_;
};

}  // namespace scene
