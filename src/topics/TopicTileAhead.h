#pragma once
// On each topic tile of the tree: a press on the tile, or a mouse pointing at it, tells the closed detail
// panel which topic a tap may open next, so that what the panel shows for it is laid out ahead, before the
// release (a tenth of a second after a finger's press) instead of in the frame that opens the panel.
#include "scene/component.h"
#include "scene/node.h"

namespace topics {

// A component of the detail panel that writes what it shows of the selected topic, and can have that laid
// out ahead for a topic not yet selected.
class ShowsTopic {
public:
    virtual ~ShowsTopic() = default;
    virtual void showAhead(int topic) = 0;
};

class TopicTileAhead : public scene::Component {
public:
    int topic = -1;
    scene::NodeRef detail;  // the detail panel; its ShowsTopic components are told

    void onPointerDown() override { tellDetail(); }
    void onPointerEnter() override { tellDetail(); }

private:
    void tellDetail();
};

}  // namespace topics
