// What each widget looks like, as display-list commands, one look per widget, and the walk of the tree that
// writes them in drawing order.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "scene/animation.h"
#include "scene/display_list.h"
#include "scene/node.h"
#include "scene/render.h"
#include "scene/richtext.h"

namespace scene {
namespace {

constexpr float kMinLabelSize = 12;  // canvas pixels: the smallest a label shrinks to
constexpr Color kPlate{52, 84, 132, 255};
constexpr Color kTrack{255, 255, 255, 70};
constexpr Color kTrackFill{86, 196, 132, 255};
constexpr Color kKnobEdge{20, 28, 44, 255};
constexpr Color kKnob{255, 255, 255, 255};
constexpr Color kFieldFill{246, 248, 252, 255};
constexpr Color kFieldText{20, 24, 34, 255};
constexpr Color kFocus{64, 156, 255, 255};
constexpr Color kTooltip{8, 12, 22, 255};
constexpr Color kTooltipText{240, 244, 250, 255};
constexpr Color kFrame{110, 122, 146, 255};
constexpr Color kBoxEdge{255, 255, 255, 230};
constexpr Color kBoxInside{20, 28, 44, 255};
constexpr Color kOn{86, 196, 132, 255};
constexpr Color kChosenRow{44, 80, 130, 255};
// A code editor's text: the size the exercise screen shows code at, one line every kEditorLine (DejaVu Sans
// Mono's own line skip at that size, 42, and a little air), and a caret bar kEditorCaret wide.
constexpr float kCodeSize = 36;
constexpr float kEditorLine = 44;
constexpr float kEditorCaret = 3;
// An editor line's rect reaches this far right, so that no line, however long, is shifted to keep its end
// in the rect: the editor scrolls its lines itself.
constexpr float kEditorLineReach = 1 << 20;

// The parts of a node's look, each keyed apart, so that one widget's commands coming or going leave the
// keys of the others as they were.
enum Slot : uint64_t {
    kImage,
    kSprite,
    kSlider,
    kInput,
    kToggle,
    kDropdown,
    kScrollbar,
    kLabel,
    kText,
    kOptions,
    kConnectors,
    kClip,
    kClipEnd,
    kCaret
};

uint8_t scaleChannel(uint8_t c, float f) {
    return static_cast<uint8_t>(std::clamp(c * f, 0.f, 255.f));
}
Color brighten(Color c) {
    auto up = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * 0.22f); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}
Color darken(Color c) {
    return {scaleChannel(c.r, 0.72f), scaleChannel(c.g, 0.72f), scaleChannel(c.b, 0.72f), c.a};
}

// A slider's child whose name begins with "Fill" shows the left part of its picture, up to the value.
bool isSliderFill(const Node& n, const Node* parentSlider) {
    return parentSlider && n.name().rfind("Fill", 0) == 0;
}
float sliderShare(const Slider& s) {
    float span = s.max - s.min;
    return span != 0 ? std::clamp((s.value - s.min) / span, 0.f, 1.f) : 0.f;
}

// Labels on a button, or on a child of one, are centred.
bool centredText(const Node& n) {
    return n.button || (n.parent() && n.parent()->button);
}

// Where a node's own text goes: its rect (inset from a button's edge), centred on buttons, else from the
// top left.
DrawCommand& nodeText(DisplayListBuilder& out, const Node& n, const std::string& text, Color colour) {
    Rect r = n.rect();
    bool centred = centredText(n);
    if (centred && n.button) {
        float dx = std::min(16.f, r.w / 8), dy = std::min(6.f, r.h / 8);
        r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
    }
    DrawCommand& c = out.add(DrawCommand::Text, r, colour);
    c.text = text;
    c.hAlign = centred ? HAlign::Centre : HAlign::Left;
    c.vAlign = centred ? VAlign::Middle : VAlign::Top;
    return c;
}

void frame(DisplayListBuilder& out, const Rect& r, float t, Color c) {
    out.add(DrawCommand::Fill, {r.x, r.y, r.w, t}, c);
    out.add(DrawCommand::Fill, {r.x, r.y + r.h - t, r.w, t}, c);
    out.add(DrawCommand::Fill, {r.x, r.y, t, r.h}, c);
    out.add(DrawCommand::Fill, {r.x + r.w - t, r.y, t, r.h}, c);
}

// An image (or a button's plate): its picture, lightened under the pointer, darkened and pressed in while
// held; a slider's fill cut to the value.
void imageLook(DisplayListBuilder& out, const Node& n, const Node* parentSlider) {
    const UiState& ui = out.ui();
    Color c = n.image ? n.image->color : kPlate;
    Rect r = n.rect();
    float crop = 1;
    if (isSliderFill(n, parentSlider)) {
        crop = sliderShare(*parentSlider->slider);
        r.w *= crop;
    }
    bool pressed = n.button && ui.pressed.get() == &n;
    if (pressed) {
        c = darken(c);
        float dx = r.w * 0.03f, dy = r.h * 0.03f;
        r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
    } else if (n.button && ui.hovered.get() == &n) {
        c = brighten(c);
    }
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    DrawCommand& p = out.add(DrawCommand::Picture, r, c);
    p.sprite = n.image ? n.image->sprite : std::string();
    p.turn = n.world().rotation;
    p.topShade = pressed ? 200 : 255;
    p.crop = crop;
}

// The sprite a node shows (its animation's frame or its renderer's sprite), sized by its scale.
void spriteLook(DisplayListBuilder& out, const Node& n) {
    std::string name = shownSprite(n);
    Color c = n.sprite ? n.sprite->color : Color{};
    if (name.empty() || c.a == 0) return;
    DrawCommand& p = out.add(DrawCommand::Picture, spriteRect(n), c);
    p.sprite = std::move(name);
    p.turn = n.world().rotation;
    p.flipX = n.sprite && n.sprite->flipX;
    p.flipY = n.sprite && n.sprite->flipY;
}

// A track with a handle at the value, filled up to it unless a fill child shows that.
void sliderLook(DisplayListBuilder& out, const Node& n) {
    const Slider& s = *n.slider;
    const Rect& r = n.rect();
    float f = sliderShare(s);
    float th = std::max(10.f, r.h * 0.3f);
    Rect track{r.x, r.y + (r.h - th) / 2, r.w, th};
    out.add(DrawCommand::Fill, track, kTrack);
    bool ownFill = std::any_of(n.children().begin(), n.children().end(), [&](const auto& c) {
        return c->activeSelf() && c->image && isSliderFill(*c, &n);
    });
    if (!ownFill) out.add(DrawCommand::Fill, {track.x, track.y, track.w * f, track.h}, kTrackFill);
    float cx = r.x + r.w * f, cy = r.y + r.h / 2;
    float radius = std::max(r.h * 0.42f, 16.f);
    out.add(DrawCommand::Disc, {cx - radius, cy - radius, 2 * radius, 2 * radius}, kKnobEdge);
    float inner = radius * 0.8f;
    out.add(DrawCommand::Disc, {cx - inner, cy - inner, 2 * inner, 2 * inner}, kKnob);
}

// Dark text on a light field, light text on a dark one.
Color inputInk(const Node& n) {
    if (n.image) {
        Color b = n.image->color;
        if (0.299f * b.r + 0.587f * b.g + 0.114f * b.b < 140) return {255, 255, 255, 255};
    }
    return kFieldText;
}

// The text's lines from line `first` on, `count` of them at most, without their line feeds.
std::vector<std::string_view> linesFrom(std::string_view text, size_t first, size_t count) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t skipped = 0; skipped < first; ++skipped) {
        size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) return lines;
        start = feed + 1;
    }
    while (lines.size() < count) {
        size_t feed = text.find('\n', start);
        lines.push_back(text.substr(start, feed == std::string_view::npos ? feed : feed - start));
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

// One editor line as typed (no markup of the learner's counts), in the monospace face, never wrapped.
void setCodeLine(DrawCommand& c, std::string_view line) {
    c.text = "<mono>" + escapeMarkup(line) + "</mono>";
    c.rich = true;
    c.oneLine = true;
    c.maxSize = c.minSize = kCodeSize;
}

// How far right of an editor line's start `prefix` of it reaches, as the text is laid out: measured with a
// letter after it, less that letter, so that spaces at its end count.
float reachOf(DisplayListBuilder& out, const DrawCommand& line, std::string_view prefix) {
    if (prefix.empty()) return 0;
    DrawCommand probe = line;
    setCodeLine(probe, std::string(prefix) + "x");
    const Rect withPrefix = out.measure().textExtent(probe);
    setCodeLine(probe, "x");
    const Rect letter = out.measure().textExtent(probe);
    return std::max(0.f, (withPrefix.x + withPrefix.w) - (letter.x + letter.w));
}

// A code editor: the text line by line from the top left, in the monospace face, never wrapped; the view
// scrolled just so far that the caret's line and column are in it, and the caret (while focused and on) a
// thin bar the line's height.
void editorLook(DisplayListBuilder& out, const Node& n, bool focused) {
    const InputField& in = *n.input;
    const Rect& r = n.rect();
    constexpr float pad = 16;
    const Rect view{r.x + pad, r.y + pad / 2, r.w - 2 * pad, r.h - pad};
    const Color ink = inputInk(n);
    const size_t rows = static_cast<size_t>(std::max(1.f, view.h / kEditorLine));
    const size_t caretLine = in.caretLine();
    const size_t first = caretLine >= rows ? caretLine - rows + 1 : 0;

    const std::string_view text = in.text;
    const size_t at = in.caretAt();
    const size_t feed = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const size_t lineStart = feed == std::string_view::npos ? 0 : feed + 1;
    DrawCommand probe;
    probe.kind = DrawCommand::Text;
    probe.rect = {view.x, view.y, kEditorLineReach, kEditorLine};
    probe.colour = ink;
    const float caretX = reachOf(out, probe, text.substr(lineStart, at - lineStart));
    const float shift = std::max(0.f, caretX + kEditorCaret - view.w);

    // Within the frame; the whole rows, and the one partly shown below them, cut there.
    out.pushClip({r.x + pad / 2, r.y + 4, r.w - pad, r.h - 8});
    const std::vector<std::string_view> lines = linesFrom(text, first, rows + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        DrawCommand& t = out.add(
            DrawCommand::Text,
            {view.x - shift, view.y + static_cast<float>(i) * kEditorLine, kEditorLineReach, kEditorLine},
            ink);
        setCodeLine(t, lines[i]);
    }
    // Keyed apart from the lines, so that their count changing leaves the caret's key as it was.
    out.setOwner(drawKey(&n, kCaret));
    if (focused && out.ui().caretOn)
        out.add(DrawCommand::Fill,
                {view.x - shift + caretX - kEditorCaret / 2,
                 view.y + static_cast<float>(caretLine - first) * kEditorLine, kEditorCaret, kEditorLine},
                ink);
    out.popClip();
}

// A field with its one line of text kept in view up to its end, or a multi-line one drawn as a code editor;
// a frame (blue while focused) and a blinking caret while it takes typing. A field with a picture of its own
// shows a frame only while focused.
void inputLook(DisplayListBuilder& out, const Node& n) {
    const UiState& ui = out.ui();
    const Rect& r = n.rect();
    bool focused = ui.focused.get() == &n;
    if (!n.image) out.add(DrawCommand::Fill, r, kFieldFill);
    if (focused || !n.image) frame(out, r, focused ? 4 : 2, focused ? kFocus : kFrame);
    if (n.input->multiLine) {
        editorLook(out, n, focused);
        return;
    }
    constexpr float pad = 16;
    out.pushClip({r.x + pad / 2, r.y, r.w - pad, r.h});
    DrawCommand& t = out.add(DrawCommand::Text, {r.x + pad, r.y, r.w - 2 * pad, r.h}, inputInk(n));
    t.text = n.input->text;
    t.oneLine = true;
    t.maxSize = t.minSize = std::clamp(r.h * 0.5f, 24.f, 48.f);
    t.vAlign = VAlign::Middle;
    t.endRoom = 4;
    t.caret = focused && ui.caretOn;
    out.popClip();
}

// A square box at the left end of the rect: an outline, filled green while on.
void toggleLook(DisplayListBuilder& out, const Node& n) {
    const Rect& r = n.rect();
    float side = std::min(r.h * 0.6f, r.w);
    Rect box{r.x + r.h * 0.2f, r.y + (r.h - side) / 2, side, side};
    out.add(DrawCommand::Fill, box, kBoxEdge);
    float edge = std::max(2.0f, side * 0.1f);
    Rect inside{box.x + edge, box.y + edge, box.w - 2 * edge, box.h - 2 * edge};
    out.add(DrawCommand::Fill, inside, kBoxInside);
    if (n.toggle->isOn)
        out.add(DrawCommand::Fill,
                {inside.x + edge, inside.y + edge, inside.w - 2 * edge, inside.h - 2 * edge}, kOn);
}

// A downward arrow at the right end of the rect, built of shrinking bars.
void dropdownLook(DisplayListBuilder& out, const Node& n) {
    const Rect& r = n.rect();
    float w = std::min(r.h * 0.4f, r.w / 4);
    float cx = r.x + r.w - r.h * 0.5f, top = r.y + (r.h - w / 2) / 2;
    int rows = std::max(1, static_cast<int>(w / 2));
    float rowH = (w / 2) / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i) {
        float half = (w / 2) * (1 - static_cast<float>(i) / static_cast<float>(rows));
        out.add(DrawCommand::Fill, {cx - half, top + static_cast<float>(i) * rowH, 2 * half, rowH + 0.5f},
                kBoxEdge);
    }
}

// An open dropdown's options in rows under it, the chosen one marked.
void optionsLook(DisplayListBuilder& out, const Node& n) {
    const Dropdown& d = *n.dropdown;
    for (size_t i = 0; i < d.options.size(); ++i) {
        Rect r = optionRect(n, i);
        out.add(DrawCommand::Fill, r, kBoxEdge);
        constexpr float edge = 2;
        Rect inside{r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge};
        out.add(DrawCommand::Fill, inside, static_cast<int>(i) == d.value ? kChosenRow : kBoxInside);
        DrawCommand& t = out.add(DrawCommand::Text, inside, kBoxEdge);
        t.text = d.options[i];
        t.maxSize = t.minSize = r.h * 0.45f;
        t.hAlign = HAlign::Centre;
        t.vAlign = VAlign::Middle;
    }
}

// A dark track the length of the rect with a light handle: its length the bar's size, its place the value.
void scrollbarLook(DisplayListBuilder& out, const Node& n) {
    const Scrollbar& b = *n.scrollbar;
    const Rect& r = n.rect();
    out.add(DrawCommand::Fill, r, kBoxInside);
    float length = b.vertical ? r.h : r.w;
    float handle = std::max(length * std::clamp(b.size, 0.f, 1.f), std::min(length, 24.f));
    float start = (length - handle) * std::clamp(b.value, 0.f, 1.f);
    float inset = std::max(1.0f, (b.vertical ? r.w : r.h) * 0.15f);
    Rect h = b.vertical ? Rect{r.x + inset, r.y + start, r.w - 2 * inset, handle}
                        : Rect{r.x + start, r.y + inset, handle, r.h - 2 * inset};
    out.add(DrawCommand::Fill, h, kBoxEdge);
}

// Rich text at the largest size that fits. With a scroll area of its own it is laid out as tall as its rect
// and the area's reach, shown within its rect from where it is scrolled to, with a thin bar beside it.
void labelLook(DisplayListBuilder& out, const Node& n) {
    const RichLabel& label = *n.label;
    if (n.scroll) out.pushClip(n.rect());
    DrawCommand& t = nodeText(out, n, label.text(), label.color());
    t.rich = true;
    t.maxSize = label.maxSize();
    t.minSize = std::min(label.maxSize(), label.minSize() > 0 ? label.minSize() : kMinLabelSize);
    t.breakLongWords = label.minSize() > 0;
    if (!n.scroll) return;
    const ScrollArea& s = *n.scroll;
    t.rect.y += s.offsetY;
    t.rect.h -= std::min(s.limitY, 0.f);
    out.popClip();
    if (s.limitY >= 0) return;
    const Rect& r = n.rect();
    Rect track{r.x + r.w + 4, r.y, 10, r.h};
    Color shade = label.color();
    out.add(DrawCommand::Fill, track, {shade.r, shade.g, shade.b, static_cast<uint8_t>(shade.a / 4)});
    const float shown = r.h / (r.h - s.limitY);
    const float handle = std::max(track.h * shown, std::min(track.h, 24.f));
    const float along = (track.h - handle) * std::clamp(s.offsetY / s.limitY, 0.f, 1.f);
    out.add(DrawCommand::Fill, {track.x, track.y + along, track.w, handle}, shade);
}

// Plain text at its own size, wrapped in the rect.
void textLook(DisplayListBuilder& out, const Node& n) {
    DrawCommand& t = nodeText(out, n, n.text->text, n.text->color);
    t.maxSize = t.minSize = n.text->size;
}

// Lines between the centres of the nodes each connector joins, while both are shown.
void connectorsLook(DisplayListBuilder& out, const Node& n) {
    for (const Connector& c : n.connectors) {
        const Node* a = c.from.get();
        const Node* b = c.to.get();
        if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        const Rect &ra = a->rect(), &rb = b->rect();
        float ax = ra.x + ra.w / 2, ay = ra.y + ra.h / 2;
        DrawCommand& l =
            out.add(DrawCommand::Line, {ax, ay, rb.x + rb.w / 2 - ax, rb.y + rb.h / 2 - ay}, c.color);
        l.width = c.width;
    }
}

}  // namespace

void DisplayListBuilder::addTree(const Node& root, const UiState& ui, bool shown) {
    ui_ = &ui;
    if (!shown && !root.activeSelf()) return;
    // A closed screen is written as though shown: its own flag aside, the walk is the same.
    const Node* parentSlider = root.parent() && root.parent()->slider ? root.parent() : nullptr;
    addNode(root, parentSlider);
}

void DisplayListBuilder::addOwn(const Node& node, const UiState& ui) {
    ui_ = &ui;
    addNode(node, node.parent() && node.parent()->slider ? node.parent() : nullptr, false);
}

void DisplayListBuilder::addNode(const Node& n, const Node* parentSlider, bool children) {
    auto own = [&](Slot slot) { setOwner(drawKey(&n, slot)); };
    if (n.image || n.button) own(kImage), imageLook(*this, n, parentSlider);
    if (n.sprite || n.animator) own(kSprite), spriteLook(*this, n);
    if (n.slider) own(kSlider), sliderLook(*this, n);
    if (n.input) own(kInput), inputLook(*this, n);
    if (n.toggle) own(kToggle), toggleLook(*this, n);
    if (n.dropdown) own(kDropdown), dropdownLook(*this, n);
    if (n.scrollbar) own(kScrollbar), scrollbarLook(*this, n);
    if (n.label) own(kLabel), labelLook(*this, n);
    if (n.text) own(kText), textLook(*this, n);
    if (n.dropdown && n.dropdown->open) own(kOptions), optionsLook(*this, n);
    if (!n.connectors.empty()) own(kConnectors), connectorsLook(*this, n);
    if (!children) return;
    const Node* slider = n.slider ? &n : nullptr;
    const Node* content = n.scrollView ? n.scrollView->content.get() : nullptr;
    for (const auto& child : n.children()) {
        if (!child->activeSelf()) continue;
        if (child.get() != content) {
            addNode(*child, slider);
            continue;
        }
        // A scroll view shows its content only within its own rect.
        own(kClip);
        pushClip(n.rect());
        addNode(*child, slider);
        own(kClipEnd);
        popClip();
    }
}

void DisplayListBuilder::addFocusAndTooltip(const UiState& ui) {
    // A ring round the button the keyboard is on, and the name of the button pointed at (or focused) in a
    // small box below it, or above it at the bottom of the screen.
    setOwner(drawKey(uint64_t{2}, 0));
    const Node* focus = ui.keyFocus.get();
    bool ring = focus && focus->activeInHierarchy();
    if (ring) {
        const Rect& f = focus->rect();
        frame(*this, {f.x - 8, f.y - 8, f.w + 16, f.h + 16}, 6, kFocus);
    }
    const Node* named = ui.hovered.get();
    if (!named || !named->button || named->button->name.empty()) named = ring ? focus : nullptr;
    if (!named || !named->activeInHierarchy() || !named->button || named->button->name.empty()) return;
    const std::string& name = named->button->name;
    const float w = std::min(1200.f, 40 + 18.f * static_cast<float>(name.size())), h = 56;
    const Rect& at = named->rect();
    float x = std::clamp(at.x + at.w / 2 - w / 2, 8.f, kCanvasWidth - 8 - w);
    float y = at.y + at.h + 12;
    if (y + h > kCanvasHeight - 8) y = at.y - h - 12;
    setOwner(drawKey(uint64_t{2}, 1));
    add(DrawCommand::Fill, {x, y, w, h}, kTooltip);
    DrawCommand& t = add(DrawCommand::Text, {x, y, w, h}, kTooltipText);
    t.text = name;
    t.maxSize = t.minSize = 30;
    t.hAlign = HAlign::Centre;
    t.vAlign = VAlign::Middle;
}

}  // namespace scene
