// Every component type of the app and the scene-import steps, registered under the names scene files use.
#include <string>

#include "app/app.h"
#include "demos/register.h"
#include "dialogue/register.h"
#include "dialogue/script.h"
#include "profile/register.h"
#include "scene/audio.h"
#include "scene/engine.h"
#include "scene/scene.h"
#include "shell/register.h"
#include "topics/register.h"

namespace app {
namespace {

// Applies the course's panel data to the instanced panels under a node: the break-point tag, and on the
// panel's "Forward" button the unlocks and learns of that panel, after the step itself.
void coursePanels(scene::Node& panels, const scene::YamlNode&, const scene::FieldContext& ctx) {
    scene::Engine& engine = panels.scene().engine();
    auto script = engine.serviceHandle<const dialogue::Script>();
    if (!script) ctx.reader.fail(scene::YamlNode{}, "coursePanels needs the course script");
    scene::Component* tree = panels.scene().firstComponent("indexSetET");
    scene::ComponentRegistry& registry = engine.registry();
    for (size_t k = 0; k < panels.childCount() && k < script->panels.size(); ++k) {
        scene::Node& panel = *panels.child(k);
        const dialogue::PanelData& data = script->panels[k];
        if (data.breakPoint) panel.setTag("breakPoint");
        if (!tree) continue;
        scene::Node* forward = nullptr;
        for (const auto& c : panel.children())
            if (c->name() == "Forward" && c->button) forward = c.get();
        if (!forward) continue;
        scene::Handle<scene::Component> target = tree->handle();
        auto bind = [&](const char* op, int topic) {
            forward->button->onClick.attach({target, op, [target, op, topic, &registry](const scene::Arg&) {
                                                 if (auto* t = target.get()) registry.invoke(*t, op, topic);
                                             }});
        };
        for (int t : data.unlocks) bind("passiveSetEt", t);
        for (int t : data.learns) bind("ogrenildiMi", t);
    }
}

}  // namespace

void registerAll(scene::ComponentRegistry& registry) {
    dialogue::registerComponents(registry);
    topics::registerComponents(registry);
    profile::registerComponents(registry);
    shell::registerComponents(registry);
    demos::registerComponents(registry);
    registry.add<scene::SoundSource>("SoundSource")
        .field("clip", &scene::SoundSource::clip)
        .field("loop", &scene::SoundSource::loop)
        .field("playOnStart", &scene::SoundSource::playOnStart)
        .op("play", &scene::SoundSource::play)
        .op("stop", &scene::SoundSource::stop)
        .op("playOnce", &scene::SoundSource::playOnce);
    registry.add<scene::SoundListener>("SoundListener");
    registry.addImportStep("coursePanels", coursePanels);
}

}  // namespace app
