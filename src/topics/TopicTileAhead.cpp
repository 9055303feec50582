/*
 * Goes through the detail panel's components and calls showAhead on those that implement
 * ShowsTopic.
 */
#include "topics/TopicTileAhead.h"

namespace topics {

void TopicTileAhead::tellDetail() {
    scene::Node* panel = detail.get();
    if (!panel) return;
    for (const auto& c : panel->components())
        if (auto* shows = dynamic_cast<ShowsTopic*>(c.get())) shows->showAhead(topic);
}

}  // namespace topics
