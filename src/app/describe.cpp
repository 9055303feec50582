/*
 * Turns a scene node into one JSON object, and its subtree with it as far as the caller asks.
 * Name, flags, position and rotation come first, then one member for each optional part the node
 * has, then the component names, and last the children, described by the same function one level
 * shallower. Nothing in the scene is written to.
 */
#include "app/describe.h"

#include "scene/engine.h"
#include "scene/json.h"
#include "scene/node.h"

namespace app {
namespace {
std::string color(const scene::Color& c) {
    return scene::JsonArray().num(c.r).num(c.g).num(c.b).num(c.a).done();
}
}  // namespace

// `depth` is the number of levels below `n` to include. At 0 the "children" member is left out,
// while a childless node at depth 1 or more gets an empty array, so a reader can tell "not asked
// for" from "none".
std::string describeNode(scene::Engine& engine, const scene::Node& n, int depth) {
    using scene::JsonArray;
    using scene::JsonObject;
    JsonObject o;
    o.str("name", n.name())
        .str("tag", n.tag())
        .boolean("active", n.activeSelf())
        .boolean("visible", n.activeInHierarchy());
    scene::Vec3 e = n.rotation.euler();
    o.raw("position", JsonArray().num(n.position.x).num(n.position.y).num(n.position.z).done())
        .raw("euler", JsonArray().num(e.x).num(e.y).num(e.z).done());
    // From here on a part is written only when the node has it, so a missing member means a
    // missing part, not a default value.
    if (n.body)
        o.raw("body",
              JsonObject()
                  .str("type", scene::bodyTypeName(n.body->type()))
                  .raw("position", JsonArray().num(n.body->position().x).num(n.body->position().y).done())
                  .raw("velocity", JsonArray().num(n.body->velocity().x).num(n.body->velocity().y).done())
                  .num("angularVelocity", n.body->angularVelocity())
                  .done());
    if (n.animator)
        o.raw("animator", JsonObject()
                              .boolean("enabled", n.animator->enabled())
                              .str("state", n.animator->state())
                              .num("time", n.animator->normalizedTime())
                              .done());
    if (n.sprite) o.str("sprite", scene::shownSprite(n));
    if (n.label)
        o.raw("label", JsonObject()
                           .str("text", n.label->text())
                           .raw("color", color(n.label->color()))
                           .num("maxSize", n.label->maxSize())
                           .done());
    if (n.text) o.raw("text", JsonObject().str("text", n.text->text).done());
    if (n.image)
        o.raw("image",
              JsonObject().str("sprite", n.image->sprite).raw("color", color(n.image->color)).done());
    if (n.slider) o.raw("slider", JsonObject().num("value", n.slider->value).done());
    if (n.input) o.raw("input", JsonObject().str("text", n.input->text).done());
    if (n.toggle) o.raw("toggle", JsonObject().boolean("isOn", n.toggle->isOn).done());
    if (n.dropdown) {
        JsonArray options;
        for (const auto& opt : n.dropdown->options) options.str(opt);
        o.raw("dropdown", JsonObject().num("value", n.dropdown->value).raw("options", options.done()).done());
    }
    if (n.button) {
        JsonObject b;
        b.num("listeners", static_cast<double>(n.button->onClick.size()));
        if (!n.button->name.empty()) b.str("name", n.button->name);
        o.raw("button", b.done());
    }
    if (n.scroll) o.raw("scroll", JsonArray().num(n.scroll->offsetX).num(n.scroll->offsetY).done());
    // Built without a condition, so a node with no components still shows an empty array.
    JsonArray comps;
    for (const auto& c : n.components()) comps.str(c->typeName());
    o.raw("components", comps.done());
    (void)engine;
    // With depth 2 the children are described at 1 and the grandchildren at 0, where the recursion
    // ends.
    if (depth > 0) {
        JsonArray kids;
        for (const auto& c : n.children()) kids.raw(describeNode(engine, *c, depth - 1));
        o.raw("children", kids.done());
    }
    return o.done();
}

}  // namespace app
