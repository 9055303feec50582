#pragma once
// The menu refresh, on the menu's learned-count slider: each time the menu is shown it refreshes the topic
// tree, then sets the slider and the profile's rank to the learned count as it was before that refresh.
#include "profile/ProfileScreen.h"
#include "scene/component.h"
#include "scene/node.h"
#include "topics/indexSetET.h"

namespace profile {

class UpdateOnEnable : public scene::Component {
public:
    scene::NodeRef passiveTree;  // the topic tree panel
    scene::ComponentRef<topics::indexSetET> myHelper;
    scene::ComponentRef<ProfileScreen> setRankHelper;

    void onEnable() override;
};

}  // namespace profile
