/*
 * Switches a node between an animation and a still sprite. PlayAni enables the animator before it
 * rewinds and plays, while ChangeSpr rewinds and disables it before it sets the sprite.
 */
#include "demos/PlayAnimation.h"

namespace demos {

void PlayAnimation::PlayAni(const std::string& str) {
    scene::Animator* ani = Ani.get();
    if (!ani) return;
    ani->setEnabled(true);
    ani->setNormalizedTime(0);
    if (!ani->play(str)) log("PlayAnimation: no animation state '" + str + "'");
}

void PlayAnimation::ChangeSpr(int num) {
    // With three sprites 0 to 2 pass; -1 and 3 are logged and leave the animator untouched.
    if (num < 0 || static_cast<size_t>(num) >= Spr.size()) {
        log("PlayAnimation: no sprite " + std::to_string(num) + " in Spr (" + std::to_string(Spr.size()) +
            " sprites); nothing changed");
        return;
    }
    scene::Animator* ani = Ani.get();
    if (!onlySpr && ani) {
        // Reset first, disable second: the reverse of PlayAni.
        ani->setNormalizedTime(0);
        ani->setEnabled(false);
    }
    if (scene::SpriteRenderer* r = sprR.get()) r->sprite = Spr[static_cast<size_t>(num)];
}

}  // namespace demos
