#pragma once
// Plays an animation state by name from its start, or stops the animation and shows a still sprite.
#include <string>
#include <vector>

#include "scene/api.h"

namespace demos {

class PlayAnimation : public scene::Component {
public:
    scene::AnimatorRef Ani;
    std::vector<std::string> Spr;  // still sprites, by name
    scene::SpriteRendererRef sprR;
    bool onlySpr = false;  // ChangeSpr changes the sprite only and leaves the player running as it was

    void PlayAni(const std::string& str);
    void ChangeSpr(int num);
};

}  // namespace demos
