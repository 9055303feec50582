#pragma once
// The sound lessons on one board: the node's SoundSource plays, stops and plays a coin on top; a boom
// plays where the enemy stands; a label tells whether the source is playing.
#include "scene/api.h"

namespace demos {

class SoundBoard : public scene::Component {
public:
    scene::SoundClip coinClip = "coin";
    scene::SoundClip boomClip = "boom";
    scene::NodeRef enemy;
    scene::WidgetRef<scene::RichLabel> status;

    void onFrame() override;
    void Play();
    void Stop();
    void PlayOnce();
    void PlayAtPoint();
};

}  // namespace demos
