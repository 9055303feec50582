#pragma once
// On the control that opens the milestone board (the menu's button): as it shows, the closed board is
// brought up to date ahead, so that opening it makes nothing: the milestones learned are lit (as the board
// lights them when shown; a lit one stays lit), and its labels are laid out with the texts the board will
// write into them as it opens (it writes them only then, as what they say follows the learner).
#include "profile/ProgressScreen.h"
#include "scene/component.h"

namespace profile {

class MilestonesAhead : public scene::Component {
public:
    scene::ComponentRef<ProgressScreen> board;

    void onEnable() override;
};

}  // namespace profile
