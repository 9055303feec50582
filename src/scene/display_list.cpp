// The display list's keys, its builder's bookkeeping and the comparison of two frames' lists.
#include "scene/display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "scene/engine.h"
#include "scene/gui.h"
#include "scene/node.h"

namespace scene {
namespace {

// FNV-1a.
class Hasher {
public:
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    // A struct needs an overload of its own below: hashing its raw bytes would take in any padding
    // between fields.
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof(T));
    }
    // The length goes in first so that neighbouring strings stay apart: "ab" then "c" feeds other
    // bytes than "a" then "bc".
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Color& c) { add(static_cast<uint32_t>(c.r << 24 | c.g << 16 | c.b << 8 | c.a)); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.w), add(r.h); }
    void add(const Quaternion& q) { add(q.w), add(q.x), add(q.y), add(q.z); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Negated so that a NaN size counts as empty too.
bool empty(const Rect& r) {
    return !(r.w > 0 && r.h > 0);
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

uint64_t drawKey(uint64_t owner, uint64_t part) {
    // splitmix64 of the pair: distinct owners and parts give distinct keys but by a rare chance.
    uint64_t z = owner * 0x9E3779B97F4A7C15ull + part + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t drawKey(const void* owner, uint64_t part) {
    return drawKey(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)), part);
}

// Leaves out key and bounds; changedAreas compares bounds separately. A drawing field added to
// DrawCommand must be hashed here too, or a change in it alone goes unnoticed between frames.
uint64_t contentKeyOf(const DrawCommand& c) {
    Hasher h;
    h.add(c.kind), h.add(c.rect), h.add(c.colour);
    h.add(c.sprite), h.add(c.crop), h.add(c.flipX), h.add(c.flipY), h.add(c.turn), h.add(c.topShade);
    h.add(c.text), h.add(c.rich), h.add(c.maxSize), h.add(c.minSize), h.add(c.hAlign), h.add(c.vAlign);
    h.add(c.breakLongWords), h.add(c.oneLine), h.add(c.endRoom), h.add(c.caret);
    h.add(c.width);
    return h.value();
}

// An empty side is ignored, so a default rectangle does not stretch the result to the origin.
Rect unite(const Rect& a, const Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool overlap(const Rect& a, const Rect& b) {
    return !empty(a) && !empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

DisplayListBuilder::DisplayListBuilder(TextMeasure& measure, ScreenPlacement screen)
    : measure_(measure), screen_(screen) {}

// Seals the previous command first: its caller has finished with it, and emplace_back may move the
// elements and end the earlier reference.
DrawCommand& DisplayListBuilder::add(DrawCommand::Kind kind, const Rect& rect, Color colour) {
    if (pending_) seal(list_.commands.back());
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.colour = colour;
    c.key = drawKey(owner_, part_++);
    pending_ = true;
    return c;
}

// The push is sealed under the outer clip, then its rectangle joins the stack cut to that clip:
// {50, 50, 100, 100} inside {0, 0, 100, 100} is stored as {50, 50, 50, 50}.
void DisplayListBuilder::pushClip(const Rect& r) {
    add(DrawCommand::ClipPush, r);
    seal(list_.commands.back());
    pending_ = false;
    clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r));
}

// add seals the last command inside the clip before the clip leaves the stack; popping first would
// give that command bounds reaching outside it.
void DisplayListBuilder::popClip() {
    add(DrawCommand::ClipPop, {});
    seal(list_.commands.back());
    pending_ = false;
    if (!clips_.empty()) clips_.pop_back();
}

// Needs the command's final fields and the clip stack it was added under, since hash and bounds
// are both taken here.
void DisplayListBuilder::seal(DrawCommand& c) {
    c.content = contentKeyOf(c);
    switch (c.kind) {
        case DrawCommand::Picture:
            if (std::abs(c.turn.w) < 0.99999) {
                // A turned picture stays within the circle through its corners.
                float half = std::sqrt(c.rect.w * c.rect.w + c.rect.h * c.rect.h) / 2;
                // A 30 x 40 picture has half = 25 and gets a 50 x 50 box, whatever its angle.
                c.bounds = {c.rect.x + c.rect.w / 2 - half, c.rect.y + c.rect.h / 2 - half, 2 * half,
                            2 * half};
            } else {
                c.bounds = c.rect;
            }
            break;
        case DrawCommand::Text:
            c.bounds = measure_.textExtent(c);
            break;
        case DrawCommand::Line: {
            // The line may run left or up, so width and height can be negative. From (10, 10) by
            // (-4, 0) at width 2 the pad is 2 and the bounds are {4, 8, 8, 4}.
            float x0 = std::min(c.rect.x, c.rect.x + c.rect.w), y0 = std::min(c.rect.y, c.rect.y + c.rect.h);
            float pad = c.width / 2 + 1;
            c.bounds = {x0 - pad, y0 - pad, std::abs(c.rect.w) + 2 * pad, std::abs(c.rect.h) + 2 * pad};
            break;
        }
        case DrawCommand::ClipPop:
            c.bounds = {};
            break;
        default:
            c.bounds = c.rect;
    }
    if (!clips_.empty() && c.kind != DrawCommand::ClipPop) c.bounds = intersect(c.bounds, clips_.back());
}

DisplayList DisplayListBuilder::take() {
    if (pending_) seal(list_.commands.back());
    pending_ = false;
    clips_.clear();
    return std::move(list_);
}

void DisplayListBuilder::addGui(const std::vector<GuiDraw>& draws) {
    constexpr float kDefaultSize = 32;  // screen pixels: the skin's default font size
    for (size_t i = 0; i < draws.size(); ++i) {
        const GuiDraw& d = draws[i];
        // Keys apart from any node's: the draw's place in the frame.
        setOwner(drawKey(uint64_t{1}, i));
        Rect r{d.rect.x * screen_.scaleX + screen_.offsetX, d.rect.y * screen_.scaleY + screen_.offsetY,
               d.rect.w * screen_.scaleX, d.rect.h * screen_.scaleY};
        DrawCommand& c = add(DrawCommand::Text, r, d.style.color);
        c.text = d.text;
        // Equal limits leave one size to try. With no size in the style and scaleY 0.5 that is 32
        // * 0.5 = 16.
        c.maxSize = c.minSize = (d.style.fontSize > 0 ? d.style.fontSize : kDefaultSize) * screen_.scaleY;
        TextAlign a = d.style.alignment;
        c.hAlign = a == TextAlign::UpperLeft || a == TextAlign::MiddleLeft ? HAlign::Left : HAlign::Centre;
        c.vAlign = a == TextAlign::MiddleLeft || a == TextAlign::MiddleCenter ? VAlign::Middle
                   : a == TextAlign::LowerCenter                              ? VAlign::Bottom
                                                                              : VAlign::Top;
    }
}

std::vector<Rect> changedAreas(const DisplayList& before, const DisplayList& now) {
    std::vector<Rect> changed;
    std::unordered_map<uint64_t, size_t> was, is;
    was.reserve(before.commands.size());
    is.reserve(now.commands.size());
    for (size_t i = 0; i < before.commands.size(); ++i) was.emplace(before.commands[i].key, i);
    for (size_t i = 0; i < now.commands.size(); ++i) is.emplace(now.commands[i].key, i);
    size_t latest = 0;  // the last frame's place of the latest command seen in both frames
    for (const DrawCommand& c : now.commands) {
        auto it = was.find(c.key);
        if (it == was.end()) {
            changed.push_back(c.bounds);
            continue;
        }
        const DrawCommand& old = before.commands[it->second];
        // A command that now comes after one it used to come before is drawn in a new order.
        bool reordered = it->second < latest;
        // Old order A, B, C, new order C, A, B: C sets latest to 2, so A at 0 and B at 1 count as
        // reordered. C is not reported for that, but where it crosses them lies within their
        // bounds.
        latest = std::max(latest, it->second);
        // Catches what the content key leaves out, such as a changed clip around an unchanged
        // command.
        bool moved = std::memcmp(&old.bounds, &c.bounds, sizeof(Rect)) != 0;
        if (reordered || moved || old.content != c.content) {
            changed.push_back(old.bounds);
            changed.push_back(c.bounds);
        }
    }
    for (const DrawCommand& c : before.commands)
        if (!is.count(c.key)) changed.push_back(c.bounds);
    std::erase_if(changed, empty);
    return changed;
}

std::vector<Rect> mergeAreas(std::vector<Rect> areas, float gap, size_t most) {
    // With a gap of 4, an area ending at x = 10 joins one beside it starting at 13 but not one
    // starting at 14.
    auto near = [gap](const Rect& a, const Rect& b) {
        return overlap({a.x - gap, a.y - gap, a.w + 2 * gap, a.h + 2 * gap}, b);
    };
    // The search restarts after each merge, because the grown rectangle may now be near one
    // already passed over. It ends since each merge removes an area.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (near(areas[i], areas[j])) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
    }
    if (areas.size() > most) {
        Rect all = areas.front();
        for (const Rect& r : areas) all = unite(all, r);
        areas = {all};
    }
    return areas;
}

// For a unit quaternion w is the cosine of half the angle, so turns under about half a degree
// count as upright; q and -q are the same rotation, hence the absolute value.
bool isTurned(const Quaternion& q) {
    return std::abs(q.w) < 0.99999;
}

namespace {
// What of a picture command its pixels depend on besides its sprite and size.
std::string lookKeyOf(const DrawCommand& c) {
    const Color& t = c.colour;
    // Crop is rounded to ten-thousandths: 0.5 becomes 5000. Flips and turn are left out, so
    // commands differing only in those share a key.
    return '/' + std::to_string(t.r) + ',' + std::to_string(t.g) + ',' + std::to_string(t.b) + ',' +
           std::to_string(t.a) + '/' + std::to_string(c.topShade) + '/' +
           std::to_string(static_cast<int>(std::lround(c.crop * 10000)));
}
}  // namespace

std::string pictureKeyOf(const DrawCommand& c, int w, int h) {
    return c.sprite + '@' + std::to_string(w) + 'x' + std::to_string(h) + lookKeyOf(c);
}
// The leading control character keeps these keys apart from pictureKeyOf's.
std::string stretchSourceKeyOf(const DrawCommand& c) {
    return '\x1e' + c.sprite + lookKeyOf(c);
}

size_t hidingBackdrop(const DisplayList& list, size_t end,
                      const std::function<bool(const std::string&)>& opaqueSprite) {
    size_t found = SIZE_MAX;
    int depth = 0;
    for (size_t i = 0; i < end && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        // Tracks open clips: a picture found at depth zero lets drawing start there with no clip
        // to restore.
        depth += c.kind == DrawCommand::ClipPush ? 1 : c.kind == DrawCommand::ClipPop ? -1 : 0;
        if (c.kind != DrawCommand::Picture || depth > 0 || c.colour.a != 255 || isTurned(c.turn) ||
            c.rect.x > 0 || c.rect.y > 0 || c.rect.x + c.rect.w < kCanvasWidth ||
            c.rect.y + c.rect.h < kCanvasHeight)
            continue;
        // A later match replaces an earlier one. opaqueSprite is asked only once the other tests
        // have passed.
        if (c.sprite.empty() || opaqueSprite(c.sprite)) found = i;
    }
    return found;
}

ListsAhead::Lists ListsAhead::of(Engine& engine, const UiState& ui) {
    Lists lists;
    if (!engine.hasScene()) return lists;
    // The whole scene is walked again only when the reload count differs from the one last seen,
    // as the handles belong to nodes of one load.
    if (markedReload_ != engine.reloadCount()) {
        markedReload_ = engine.reloadCount();
        marked_.clear();
        engine.scene().forEachNode([this](Node& n) {
            if (n.prepare) marked_.push_back(n.handle());
        });
    }
    Scene::ReadingPlacements reading(engine.scene());
    RectMeasure measure;
    auto treeOf = [&](const Node& root) {
        DisplayListBuilder out(measure);
        out.addTree(root, ui, true);
        return out.take();
    };
    // Handles are checked on each call, since a node may have been removed after it was marked.
    for (const NodeRef& root : marked_)
        if (const Node* n = root.get()) lists.closed.push_back(treeOf(*n));
    for (const NodeRef& next : engine.shownNext())
        if (const Node* n = next.get()) lists.next.push_back(treeOf(*n));
    for (const Engine::TextAhead& ahead : engine.textsAhead()) {
        const Node* label = ahead.label.get();
        if (!label) continue;
        // The label's own look, with the text it will show next.
        DisplayListBuilder out(measure);
        out.addOwn(*label, ui);
        lists.next.push_back(out.take());
        // Only rich text commands take the coming text; the label's other commands stay as they
        // are.
        for (DrawCommand& c : lists.next.back().commands)
            if (c.kind == DrawCommand::Text && c.rich) c.text = ahead.text;
    }
    return lists;
}

}  // namespace scene
