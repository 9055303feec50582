/*
 * Carries names and texts from a scene file or an event to typed components, refusing what does
 * not fit. Component types are looked up by name; make stamps that name on the new component, and
 * clone and invoke use it later to find the type again. invoke first brings the argument to the
 * alternative the operation expects, so the type-erased call can unpack it. Failed lookups give
 * null, invoke gives an error text, and the YAML helpers report through the reader at the
 * offending node.
 */
#include "scene/registry.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "scene/numbers.h"
#include "scene/scene.h"

namespace scene {

const char* argTypeName(ArgType t) {
    switch (t) {
        case ArgType::None:
            return "no argument";
        case ArgType::Int:
            return "an int";
        case ArgType::Float:
            return "a float";
        case ArgType::String:
            return "a string";
    }
    return "";
}

// A failed Int or Float leaves out as it was, while None resets it even when a non-empty text
// makes the result false.
bool parseArg(ArgType type, const std::string& text, Arg& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    switch (type) {
        case ArgType::None:
            out = std::monostate{};
            return text.empty();
        case ArgType::String:
            out = text;
            return true;
        case ArgType::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(b, e, v);
            // from_chars stops at the first character it cannot use, so the test of p refuses
            // "12x"; an empty text or a number beyond int sets ec.
            if (ec != std::errc() || p != e) return false;
            out = v;
            return true;
        }
        case ArgType::Float: {
            double v = 0;
            // Beyond the float range the conversion itself is undefined, so refuse it before.
            if (!parseDecimal(text, v) || !std::isfinite(v) ||
                std::fabs(v) > std::numeric_limits<float>::max())
                return false;
            out = static_cast<float>(v);
            return true;
        }
    }
    return false;
}

Color readColor(const YamlNode& y, const YamlReader& r) {
    if (!y.isSequence() || (y.items().size() != 3 && y.items().size() != 4))
        r.fail(y, "a colour must be a list [r, g, b] or [r, g, b, a] of 0 to 255");
    // Alpha starts opaque, so [10, 20, 30] gives {10, 20, 30, 255}. The size check above keeps the
    // index inside this array.
    uint8_t parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < y.items().size(); ++i) {
        long long n = r.integer(y.items()[i], "a colour part");
        // Tested while still a long long, because the cast below would turn 256 into 0.
        if (n < 0 || n > 255) r.fail(y.items()[i], "a colour part must lie between 0 and 255");
        parts[i] = static_cast<uint8_t>(n);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

Node& FieldContext::resolve(const YamlNode& pathNode) const {
    const std::string& path = reader.text(pathNode, "a node reference");
    Node* n = scene.find(path);
    if (!n) reader.fail(pathNode, "no node at the path '" + path + "'");
    // Relies on fail not returning, since n would be null here.
    return *n;
}

// The first match wins. The pointer leads into the vector, so registering another field may
// invalidate it.
const FieldInfo* ComponentType::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::operation(const std::string& n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

const ComponentType* ComponentRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::make(const std::string& name) const {
    const ComponentType* t = find(name);
    if (!t) return nullptr;
    auto c = t->make();
    c->typeName_ = name;
    return c;
}

// Null for an unregistered type. The name is not stamped here as in make, so the copy has what the
// copy constructor of its class gives it.
std::unique_ptr<Component> ComponentRegistry::clone(const Component& c) const {
    const ComponentType* t = find(c.typeName());
    return t ? t->clone(c) : nullptr;
}

std::string ComponentRegistry::invoke(Component& c, const std::string& operation, const Arg& arg) const {
    const ComponentType* t = find(c.typeName());
    const OperationInfo* op = t ? t->operation(operation) : nullptr;
    if (!op) return "the component type " + c.typeName() + " has no operation '" + operation + "'";
    Arg given = arg;
    // Events carry their own value (a slider's float, a field's text); convert numbers where that is lossless
    // enough for a binding, refuse anything else.
    if (op->arg == ArgType::Int && std::holds_alternative<float>(given)) {
        // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        given = static_cast<int>(std::lround(std::get<float>(given)));
    } else if (op->arg == ArgType::Float && std::holds_alternative<int>(given)) {
        given = static_cast<float>(std::get<int>(given));
    } else if (op->arg == ArgType::None) {
        // An operation without an argument accepts any event, whose value is dropped.
        given = std::monostate{};
    }
    // Strings are never converted in either direction, so a number for a String operation fails
    // here, before the component is touched.
    bool fits = (op->arg == ArgType::None) ||
                (op->arg == ArgType::Int && std::holds_alternative<int>(given)) ||
                (op->arg == ArgType::Float && std::holds_alternative<float>(given)) ||
                (op->arg == ArgType::String && std::holds_alternative<std::string>(given));
    if (!fits) return "the operation " + c.typeName() + "." + operation + " takes " + argTypeName(op->arg);
    op->call(c, given);
    return {};
}

const ComponentRegistry::ImportStep* ComponentRegistry::importStep(const std::string& name) const {
    auto it = imports_.find(name);
    return it == imports_.end() ? nullptr : &it->second;
}

}  // namespace scene
