#include "profile/UpdateOnEnable.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace profile {

void UpdateOnEnable::onEnable() {
    // Read before the refresh: the slider and rank show the count of the previous refresh.
    int count = progress::Progress(engine()).learnedCount();
    if (scene::Node* tree = passiveTree.get()) tree->setActive(true);
    if (topics::indexSetET* helper = myHelper.get()) helper->agaciDuzenle();
    if (scene::Node* tree = passiveTree.get()) tree->setActive(false);
    if (node().slider) node().slider->set(static_cast<float>(count));
    if (ProfileScreen* profile = setRankHelper.get()) profile->setRank(count);
}

}  // namespace profile
