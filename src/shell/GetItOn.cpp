#include "shell/GetItOn.h"

#include "scene/engine.h"
#include "shell/settings.h"

namespace shell {
namespace {
constexpr const char* kOperation = "OpenStoreUrl";
}  // namespace

void GetItOn::onEnable() {
    scene::Node& n = node();
    if (!n.button) {
        engine().log().write("GetItOn: " + n.path() + " has no button; the store link stays unattached");
        return;
    }
    // Enable can follow enable only through a disable, which detached the last one: one listener at a time.
    scene::Handle<scene::Component> self = handle();
    n.button->onClick.attach({self, kOperation, [self](const scene::Arg&) {
                                  if (auto* c = static_cast<GetItOn*>(self.get())) c->OpenStoreUrl();
                              }});
}

void GetItOn::onDisable() {
    if (node().button) node().button->onClick.detach(this, kOperation);
}

void GetItOn::OpenStoreUrl() {
    engine().links().open(storePageUrl(settingsOf(engine())));
}

}  // namespace shell
