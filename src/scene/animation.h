#pragma once
// Sprites in the world of the demos: a sprite renderer shows one sprite at the node's rect, and a sprite
// animation player, while enabled, shows the frames of its current state instead. The player keeps no clock
// of its own: it reads the engine's scaled time, so it follows the time scale and needs no per-frame update.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/math.h"

namespace scene {

class Clock;
class Node;
class YamlNode;
struct YamlReader;

struct SpriteRenderer {
    std::string sprite;  // a sprite name, e.g. "hair-0"; empty shows nothing
    Color color{};       // multiplies the picture's colours
    bool flipX = false;  // mirrored left to right, e.g. for a character that turns around
    bool flipY = false;  // mirrored top to bottom
};

// A named sequence of sprite frames shown at `rate` frames per second; a looping state starts over at its
// end, another one holds its last frame.
struct AnimationState {
    std::string name;
    std::vector<std::string> frames;
    float rate = 12;
    bool loop = true;
};

class Animator {
public:
    // Starts in its first state, enabled, at the clock's present time.
    explicit Animator(const Clock& clock);

    std::vector<AnimationState> states;  // the first one is where the player starts

    bool enabled() const { return enabled_; }
    // Disabling freezes the current state where it is; enabling resumes it from there.
    void setEnabled(bool enabled);
    // Switches to the state named `name` and plays it from its start; false (and no change) when there is
    // none.
    bool play(const std::string& name);
    // The name of the current state; empty when there are no states.
    const std::string& state() const;
    // Time in the current state in lengths of the state: 0 at its start, 1 at its end, 2.5 halfway through
    // the third round of a looping state.
    double normalizedTime() const;
    void setNormalizedTime(double t);
    // The frame on show now, or nullptr when the state has no frames.
    const std::string* frame() const;

private:
    double now() const;
    double length() const;  // of the current state, in seconds
    const Clock* clock_;
    bool enabled_ = true;
    int current_ = 0;
    double anchorTime_ = 0;        // scaled time at which anchorNormalized_ held
    double anchorNormalized_ = 0;  // normalised time at anchorTime_
};

// The sprite a renderer draws for `node`: the player's frame while the node's player is enabled and has one,
// else the sprite renderer's sprite; empty when the node has neither.
std::string shownSprite(const Node& node);
// Where a node's sprite is drawn on the canvas: its rect, which its scale in the scene has grown or shrunk
// about its centre (a negative scale counts as its size; mirroring is flipX and flipY).
Rect spriteRect(const Node& node);

// Scene file readers: `sprite: {sprite, color, flipX, flipY}` and `animator: {enabled, states: [{name,
// frames, rate, loop}], state}` (state: the one to start in). Unknown keys are refused.
void readSpriteRenderer(SpriteRenderer& sprite, const YamlNode& map, const YamlReader& reader);
void readAnimator(Animator& animator, const YamlNode& map, const YamlReader& reader);

}  // namespace scene
