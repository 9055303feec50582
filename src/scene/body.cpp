/*
 * Reads the physics settings of a body from a scene file and works out its mass. Reading changes
 * only the settings whose keys are present, so defaults or values fitted to a rect beforehand
 * survive where the file is silent. Numbers are checked against their range before they are
 * narrowed to float. Sizes are kept in pixels and converted to metres only when the mass is
 * computed.
 */
#include "scene/body.h"

#include <algorithm>
#include <numbers>

#include "scene/yaml.h"

namespace scene {

const char* bodyTypeName(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return "dynamic";
        case BodyType::Kinematic:
            return "kinematic";
        case BodyType::Static:
            return "static";
    }
    // Reached only by a value outside the enumeration; it keeps the function returning a valid
    // name.
    return "dynamic";
}

// Size and radius are both set, so the fit holds whichever shape is chosen: an 80 by 50 rect gives
// a box of that size or a circle of radius 25. A rect without area leaves both as they were.
void BodySettings::fitTo(const Rect& rect) {
    if (rect.w > 0 && rect.h > 0) {
        size = {rect.w, rect.h};
        radius = std::min(rect.w, rect.h) / 2;
    }
}

void readBodySettings(BodySettings& s, const YamlNode& map, const YamlReader& r) {
    if (!map.isMapping()) r.fail(map, "body must be a mapping");
    static const char* const kKeys[] = {"type",        "shape",         "size",           "radius",
                                        "sensor",      "gravityScale",  "density",        "friction",
                                        "restitution", "linearDamping", "angularDamping", "fixedRotation",
                                        "mass",        "useGravity"};
    // The keys are all checked before the first setting is assigned, so a misspelt one is reported
    // instead of being passed over.
    for (const auto& [k, v] : map.entries()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), k) == std::end(kKeys))
            r.fail(v, "unknown body key '" + k + "'");
    }
    auto whole = [](double d) { return std::to_string(static_cast<long long>(d)); };
    // Bounded so that nothing out of proportion (or infinite once made a float) reaches the physics library.
    auto within = [&](const YamlNode& v, const char* what, double lo, double hi, bool open) {
        double d = r.number(v, what);
        if (d > hi || d < lo || (open && d == lo))
            r.fail(v, std::string(what) + " must lie " + (open ? "above " : "between ") + whole(lo) +
                          (open ? " and up to " : " and ") + whole(hi));
        return static_cast<float>(d);
    };
    // Lengths must be above 0 and may reach 100000. The other kind below accepts 0 as well, and
    // ends at 10000.
    auto positive = [&](const YamlNode& v, const char* what) { return within(v, what, 0, 100000, true); };
    auto nonNegative = [&](const YamlNode& v, const char* what) { return within(v, what, 0, 10000, false); };
    if (const YamlNode* v = map.find("type")) {
        const std::string& t = r.text(*v, "type");
        if (t == "dynamic") {
            s.type = BodyType::Dynamic;
        } else if (t == "kinematic") {
            s.type = BodyType::Kinematic;
        } else if (t == "static") {
            s.type = BodyType::Static;
        } else {
            r.fail(*v, "body type must be dynamic, kinematic or static");
        }
    }
    if (const YamlNode* v = map.find("shape")) {
        const std::string& t = r.text(*v, "shape");
        if (t == "box") {
            s.shape = ShapeType::Box;
        } else if (t == "circle") {
            s.shape = ShapeType::Circle;
        } else {
            r.fail(*v, "body shape must be box or circle");
        }
    }
    if (const YamlNode* v = map.find("size")) {
        // The count is checked first because the next line indexes both items; it relies on fail()
        // not returning.
        if (!v->isSequence() || v->items().size() != 2) r.fail(*v, "size must be a list of 2 numbers");
        s.size = {positive(v->items()[0], "size"), positive(v->items()[1], "size")};
    }
    if (const YamlNode* v = map.find("radius")) s.radius = positive(*v, "radius");
    if (const YamlNode* v = map.find("sensor")) s.sensor = r.boolean(*v, "sensor");
    if (const YamlNode* v = map.find("gravityScale"))
        s.gravityScale = within(*v, "gravityScale", -10000, 10000, false);
    if (const YamlNode* v = map.find("density")) s.density = nonNegative(*v, "density");
    if (const YamlNode* v = map.find("friction")) s.friction = nonNegative(*v, "friction");
    if (const YamlNode* v = map.find("restitution")) s.restitution = nonNegative(*v, "restitution");
    if (const YamlNode* v = map.find("linearDamping")) s.linearDamping = nonNegative(*v, "linearDamping");
    if (const YamlNode* v = map.find("angularDamping")) s.angularDamping = nonNegative(*v, "angularDamping");
    if (const YamlNode* v = map.find("fixedRotation")) s.fixedRotation = r.boolean(*v, "fixedRotation");
    if (const YamlNode* v = map.find("mass")) s.mass = nonNegative(*v, "mass");
    if (const YamlNode* v = map.find("useGravity")) s.useGravity = r.boolean(*v, "useGravity");
}

float Body::mass() const {
    // A mass of 0 means none was given, and it is then derived from area and density. A box of 2
    // by 3 metres at density 1.5 comes to 9; a circle of radius 2 metres at density 1 comes to
    // about 12.57.
    if (settings.mass > 0) return settings.mass;
    float w = settings.size.x / kPixelsPerMetre, h = settings.size.y / kPixelsPerMetre;
    float r = settings.radius / kPixelsPerMetre;
    float area = settings.shape == ShapeType::Box ? w * h : std::numbers::pi_v<float> * r * r;
    return settings.density * area;
}

}  // namespace scene
