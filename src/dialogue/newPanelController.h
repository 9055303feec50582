#pragma once
// The dialogue navigator: owns the sequence of panels and steps through it, storing the index at break
// points.
#include <string>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

// The active dialogue index: one for the whole process, surviving scene reloads; every navigator
// overwrites it from the store when it is created.
inline int aktifSahneIndexi = 0;

namespace dialogue {

class newPanelController : public scene::Component {
public:
    newPanelController();

    std::vector<scene::NodeRef> diyalogScenes;  // entry k is panel k
    std::string arrayPath;                      // the path the auto-fill built last
    scene::NodeRef myPanelPT;                   // a tree panel toggled once at start to set it up

    int sahneindex() const { return aktifSahneIndexi; }
    void setSahneindex(int index) { aktifSahneIndexi = index; }

    void sagaGec();
    void solaGec();
    scene::Node* returnActiveScene() const;
    scene::Node* returnIndexScene(int i) const;
    void autoFillToArray();

    void onCreate() override;
    void onStart() override;
    void onImport() override;
    void onLateFrame() override;

private:
    void step(int direction);
    int aheadOf_ = -1;  // the panel whose next one the renderer was last told of
};

}  // namespace dialogue
