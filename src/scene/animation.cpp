/*
 * Works out which frame an animation shows from the clock alone. Nothing advances per frame: a
 * query computes how far the current state has run from an anchor, a clock time paired with the
 * normalised time that held then. Starting a state, setting its time and switching the player on
 * or off all rewrite that pair. shownSprite() prefers the resulting frame to the sprite renderer's
 * own sprite, and the readers at the end fill both from a scene file.
 */
#include "scene/animation.h"

#include <algorithm>
#include <cmath>

#include "scene/node.h"
#include "scene/registry.h"
#include "scene/timers.h"
#include "scene/yaml.h"

namespace scene {

Animator::Animator(const Clock& clock) : clock_(&clock), anchorTime_(clock.time()) {}

double Animator::now() const {
    return clock_->time();
}

// 6 frames at 12 a second last 0.5 s. A length of 0 (no states, no frames or no rate) makes
// normalizedTime() stand still instead of dividing by it.
double Animator::length() const {
    if (states.empty()) return 0;
    const AnimationState& s = states[static_cast<size_t>(current_)];
    return s.rate > 0 ? static_cast<double>(s.frames.size()) / s.rate : 0;
}

void Animator::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Re-anchoring at the switch makes the frozen stretch count for nothing.
    anchorNormalized_ = normalizedTime();
    // Written only after normalizedTime() has used the old anchor time and the old flag; set
    // earlier, they would lose the time played so far.
    anchorTime_ = now();
    enabled_ = enabled;
}

bool Animator::play(const std::string& name) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            current_ = static_cast<int>(i);
            setNormalizedTime(0);
            return true;
        }
    }
    return false;
}

const std::string& Animator::state() const {
    static const std::string kNone;
    return states.empty() ? kNone : states[static_cast<size_t>(current_)].name;
}

double Animator::normalizedTime() const {
    double len = length();
    if (!enabled_ || len <= 0) return anchorNormalized_;
    // A 0.5 s state anchored at 0 stands at 2.5 after 1.25 s.
    return anchorNormalized_ + (now() - anchorTime_) / len;
}

void Animator::setNormalizedTime(double t) {
    anchorNormalized_ = t;
    anchorTime_ = now();
}

const std::string* Animator::frame() const {
    if (states.empty()) return nullptr;
    const AnimationState& s = states[static_cast<size_t>(current_)];
    if (s.frames.empty()) return nullptr;
    double t = normalizedTime();
    // A looping 2.5 becomes 0.5, index 3 of 6 frames. A state that does not loop stays at 1, and
    // the clamp below turns its index 6 into 5, the last frame.
    double within = s.loop ? t - std::floor(t) : std::clamp(t, 0.0, 1.0);
    auto n = static_cast<long>(s.frames.size());
    long i = std::clamp(static_cast<long>(std::floor(within * static_cast<double>(n))), 0L, n - 1);
    return &s.frames[static_cast<size_t>(i)];
}

std::string shownSprite(const Node& node) {
    if (node.animator && node.animator->enabled()) {
        if (const std::string* f = node.animator->frame()) return *f;
    }
    return node.sprite ? node.sprite->sprite : std::string();
}

Rect spriteRect(const Node& node) {
    return node.rect();
}

void readSpriteRenderer(SpriteRenderer& sprite, const YamlNode& map, const YamlReader& r) {
    r.onlyKeys(map, {"sprite", "color", "flipX", "flipY"}, "sprite");
    if (const YamlNode* v = map.find("sprite")) sprite.sprite = r.text(*v, "sprite");
    if (const YamlNode* v = map.find("flipX")) sprite.flipX = r.boolean(*v, "flipX");
    if (const YamlNode* v = map.find("flipY")) sprite.flipY = r.boolean(*v, "flipY");
    if (const YamlNode* v = map.find("color")) sprite.color = readColor(*v, r);
}

// The states are read first so that play() finds the new names, and `enabled` last so that a
// disabled player freezes in the chosen state.
void readAnimator(Animator& a, const YamlNode& map, const YamlReader& r) {
    r.onlyKeys(map, {"enabled", "states", "state"}, "animator");
    if (const YamlNode* list = map.find("states")) {
        if (!list->isSequence()) r.fail(*list, "states must be a list");
        a.states.clear();
        for (const auto& item : list->items()) {
            r.onlyKeys(item, {"name", "frames", "rate", "loop"}, "animation state");
            AnimationState s;
            s.name = r.text(r.require(item, "name"), "name");
            const YamlNode& frames = r.require(item, "frames");
            if (!frames.isSequence()) r.fail(frames, "frames must be a list of sprite names");
            for (const auto& f : frames.items()) s.frames.push_back(r.text(f, "frame"));
            if (const YamlNode* v = item.find("rate")) {
                s.rate = static_cast<float>(r.number(*v, "rate"));
                // The negated test refuses NaN as well.
                if (!(s.rate > 0)) r.fail(*v, "rate must be greater than 0");
            }
            if (const YamlNode* v = item.find("loop")) s.loop = r.boolean(*v, "loop");
            // play() takes the first match, so a second state of the same name could never be
            // reached.
            for (const auto& other : a.states)
                if (other.name == s.name) r.fail(item, "two animation states named '" + s.name + "'");
            a.states.push_back(std::move(s));
        }
    }
    if (const YamlNode* v = map.find("state")) {
        const std::string& name = r.text(*v, "state");
        if (!a.play(name)) r.fail(*v, "no animation state named '" + name + "'");
    }
    if (const YamlNode* v = map.find("enabled")) a.setEnabled(r.boolean(*v, "enabled"));
}

}  // namespace scene
