#pragma once
// The renderer: draws the scene (nodes active in hierarchy, in hierarchy order) and then the immediate-mode
// draws of the frame, onto the 1920x1080 reference canvas. One drawing path serves the window and the
// offscreen surface used for screenshots, tests and benchmarks.
//
// What each widget looks like:
//   image   the sprite content/art/NAME.png stretched over the rect and multiplied by the image colour; a
//           sprite NAME+top.png, when present, is drawn over it with only the colour's alpha, for icons that
//           keep their colours on any tint; no sprite (or an unknown one, logged once): a tinted rectangle
//   sprite  the sprite a node shows (its animation player's frame or its sprite renderer's sprite), tinted
//           like an image, in spriteRect (the rect sized by the transform's scale), mirrored by flipX/flipY
//   label   rich text laid out in the rect: line feeds, word wrap, the largest size up to maxSize that fits;
//           upper left, or centred when the label sits on a button or on a child of one
//   text    plain text at its own size, wrapped in the rect
//   button  its image brightened while hovered and darkened and pressed in while held; a plate when it has
//           no image
//   slider  a track with a handle at the value; a child whose name begins with "Fill" is cut to the value
//   input   a field with its text, a focus frame and a blinking caret while focused
// The button with the keyboard focus gets a ring; a named button under the pointer or with the focus shows
// its name as a tooltip.
// A node's connectors are drawn after its own widgets and under its children.
#include <memory>
#include <string>
#include <vector>

#include "scene/math.h"
#include "scene/node.h"

namespace scene {

class Engine;

// What the learner is pointing at or typing into, for the feedback the renderer draws.
struct UiState {
    NodeRef hovered;   // a button under the pointer
    NodeRef pressed;   // a button held down
    NodeRef focused;   // the input field that takes typing
    NodeRef keyFocus;  // the button the keyboard focus is on: drawn with a focus ring
    bool caretOn = false;
};

// Where the fonts and the artwork are found.
struct RenderAssets {
    std::string artDir;   // content/art
    std::string fontDir;  // the DejaVu family
};
// The fonts' folder on this system (Debian's fonts-dejavu-core and fonts-dejavu-extra).
std::string defaultFontDir();

// The outcome of laying out one label, for checks of the look.
struct LabelLayoutInfo {
    float fontSize = 0;  // in reference pixels
    int lines = 0;
    bool fits = false;  // everything shown inside the rect without breaking a word
};

struct RenderStats {
    long frames = 0;
    long layouts = 0;         // label layouts built (a text, size or rect change)
    long recolours = 0;       // colour-only changes, which reuse the layout
    long unchanged = 0;       // frames that changed nothing drawn, left as they were
    long bakes = 0;           // pictures scaled and tinted (a cache miss)
    long rasters = 0;         // texts drawn from their layout into a texture
    long stretches = 0;       // large pictures stretched from a copy prepared at their sprite's size
    long regions = 0;         // rectangles painted again, over all painted frames
    long long pixels = 0;     // output pixels inside those rectangles
    long warmed = 0;          // texts and pictures prepared ahead for a screen that was closed
    size_t textBytes = 0;     // held now by the caches of laid-out texts
    size_t pictureBytes = 0;  // and of prepared pictures
    size_t pinnedBytes = 0;   // of those, kept ready for the closed screens

    // What the frames made themselves, not found ready ahead (what was taken in from preparing ahead is
    // counted in `warmed` as often as in the rest).
    long madeUnprepared() const { return layouts + rasters + bakes + stretches - warmed; }
};

class Painter;

// Draws into a surface of the reference size; needs no display.
class OffscreenRenderer {
public:
    // Throws std::runtime_error when the fonts cannot be read.
    OffscreenRenderer(Engine& engine, RenderAssets assets);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the current state of the scene and the last frame's immediate-mode draws; a frame in which
    // nothing drawn changed leaves the surface as it is.
    void draw(const UiState& ui = {});
    // Draws every pixel again, changed or not.
    void repaint(const UiState& ui = {});
    Color pixel(int x, int y) const;
    // Row `y` of the last drawn frame: width() pixels, each 0xRRGGBB in its low 24 bits (the top 8 mean
    // nothing), for comparing whole screens fast.
    const uint32_t* row(int y) const;
    int width() const;
    int height() const;
    // Writes the last drawn frame as a PNG, whole or not at all (see writeFileWhole); false with `error` set
    // when it cannot be made or written.
    bool writePng(const std::string& path, std::string& error) const;

    // Waits until what is prepared ahead on the side (the closed screens, the panel ahead) is done: checks
    // and benchmarks run frames faster than a screen shows them.
    void finishPreparing();
    // Lays out the label on `node` in its rect as the renderer would.
    LabelLayoutInfo layoutOf(const Node& node);
    const RenderStats& stats() const;

private:
    struct Surface;
    Engine& engine_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<Painter> painter_;
};

}  // namespace scene
