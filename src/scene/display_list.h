#pragma once
// The display list: what a frame draws, as a flat list of commands in canvas coordinates, in drawing order.
// The widgets' looks (looks.cpp) write it from the node tree; a backend turns it into pixels knowing no
// widget. Two frames' lists compared say where the picture changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/handle.h"
#include "scene/math.h"

namespace scene {

class Engine;
class Node;
struct GuiDraw;
struct UiState;

enum class HAlign : uint8_t { Left, Centre };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct DrawCommand {
    enum Kind : uint8_t {
        Picture,   // `sprite` over `rect` multiplied by `colour`; no sprite (or a missing one): a filled rect
        Text,      // `text` laid out in `rect`
        Fill,      // `rect` filled with `colour`
        Disc,      // the disc inscribed in `rect`, of `colour`
        Line,      // from (rect.x, rect.y) to (rect.x + rect.w, rect.y + rect.h), `width` thick
        ClipPush,  // what follows is drawn only within `rect` (and the clip around it)
        ClipPop,
    };
    Kind kind = Fill;
    uint64_t key = 0;      // what it is (its owner and the part of it), the same from frame to frame
    uint64_t content = 0;  // a hash of every field below: equal content keys draw equal pixels
    Rect bounds;           // canvas area its pixels may reach (clipped), for finding what changed

    Rect rect;
    Color colour;
    // Picture
    std::string sprite;
    float crop = 1;  // the left part of the picture shown, squeezed into the rect's left `crop`
    bool flipX = false, flipY = false;
    Quaternion turn;         // about the rect's centre, seen straight on
    uint8_t topShade = 255;  // the grey the sprite's "+top" overlay is multiplied by
    // Text
    std::string text;
    bool rich = false;               // `text` carries markup
    float maxSize = 0, minSize = 0;  // canvas pixels: the largest size in between at which it fits
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool breakLongWords = false;  // at every size, not only the smallest
    bool oneLine = false;         // no wrapping: line feeds as spaces, as wide as it runs
    // One line only: shifted left so that its end (and `endRoom` beyond it) stays in the rect, and a caret
    // drawn just after it.
    float endRoom = 0;
    bool caret = false;
    // Line
    float width = 0;
};

// The whole frame, in drawing order.
struct DisplayList {
    std::vector<DrawCommand> commands;
};

// A key for part `part` of something with identity `owner` (a node's address, or a frame-local index).
uint64_t drawKey(const void* owner, uint64_t part);
uint64_t drawKey(uint64_t owner, uint64_t part);
// The content key of a command, from all its drawing fields.
uint64_t contentKeyOf(const DrawCommand& c);

// Where the laid-out text of a command lands, in canvas coordinates: given by the backend, which sets the
// text. Looks use it for the area a text reaches; an empty rect means the text draws nothing.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual Rect textExtent(const DrawCommand& text) = 0;
};

// For lists whose texts need not be placed (what is prepared ahead, a label's own look): a text reaches its
// rect.
class RectMeasure : public TextMeasure {
public:
    Rect textExtent(const DrawCommand& text) override { return text.rect; }
};

// Screen pixels of the immediate-mode draws to canvas coordinates.
struct ScreenPlacement {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// Writes the frame: the scene's nodes active in hierarchy in hierarchy order (each node's widgets, then its
// connectors, then its children), the immediate-mode draws, then the focus ring and the tooltip.
class DisplayListBuilder {
public:
    DisplayListBuilder(TextMeasure& measure, ScreenPlacement screen = {});
    // `root` and what lies under it; with `shown`, as if `root` itself were shown (a closed screen).
    void addTree(const Node& root, const UiState& ui, bool shown = false);
    // Only the node's own widgets, as though shown.
    void addOwn(const Node& node, const UiState& ui);
    void addGui(const std::vector<GuiDraw>& draws);
    void addFocusAndTooltip(const UiState& ui);
    DisplayList take();

    // For the looks: each command is keyed by its owner and its place among the owner's commands, and
    // takes its content key and its bounds (within the clip) once written, when the next one is added.
    // The reference holds until then.
    DrawCommand& add(DrawCommand::Kind kind, const Rect& rect, Color colour = {});
    void pushClip(const Rect& r);
    void popClip();
    size_t count() const { return list_.commands.size(); }
    const UiState& ui() const { return *ui_; }
    // Where a text would land, for a look that places something by it (a caret within a line).
    TextMeasure& measure() { return measure_; }
    void setOwner(uint64_t owner) {
        owner_ = owner;
        part_ = 0;
    }

private:
    void addNode(const Node& n, const Node* parentSlider, bool children = true);
    void seal(DrawCommand& c);

    TextMeasure& measure_;
    ScreenPlacement screen_;
    const UiState* ui_ = nullptr;
    DisplayList list_;
    std::vector<Rect> clips_;
    bool pending_ = false;  // the last command is still being written: sealed when the next one starts
    uint64_t owner_ = 0, part_ = 0;
};

// What the screens about to show will draw, for a backend to prepare ahead: the closed screens the scene
// files mark to keep ready (`prepare`), and the panels and label texts the engine was told are shown next.
class ListsAhead {
public:
    struct Lists {
        std::vector<DisplayList> closed, next;
        bool empty() const { return closed.empty() && next.empty(); }
    };
    Lists of(Engine& engine, const UiState& ui);

private:
    std::vector<Handle<Node>> marked_;  // found once per load: they are few and the scene is large
    int markedReload_ = -1;
};

// Canvas rectangles whose pixels differ between two frames' lists: the bounds of commands added or removed,
// and both bounds of those moved, changed (content key) or drawn in another order.
std::vector<Rect> changedAreas(const DisplayList& before, const DisplayList& now);
// Rectangles less than `gap` apart joined into one, and more than `most` of them into their bounding box.
std::vector<Rect> mergeAreas(std::vector<Rect> areas, float gap, size_t most);
Rect unite(const Rect& a, const Rect& b);
bool isTurned(const Quaternion& q);  // other than upright

// What a backend keeps a picture command's pixels by: made at w x h, or kept at its sprite's own size to be
// stretched. Both hold its sprite, tint, top shade and crop.
std::string pictureKeyOf(const DrawCommand& picture, int w, int h);
std::string stretchSourceKeyOf(const DrawCommand& picture);
// The last opaque picture (sprite or no sprite: a filled rect) among the scene's commands [0, end) that
// covers the whole canvas, unclipped and upright: nothing before it shows. SIZE_MAX when there is none.
size_t hidingBackdrop(const DisplayList& list, size_t end,
                      const std::function<bool(const std::string&)>& opaqueSprite);
bool overlap(const Rect& a, const Rect& b);

}  // namespace scene
