#pragma once
// The registry of component types: how a scene file names them, which fields it may set, and which
// operations widgets, timers and the driver may call by name. Filled explicitly by the app at start-up.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "scene/component.h"
#include "scene/json.h"
#include "scene/node.h"
#include "scene/yaml.h"

namespace scene {

class Scene;

// Each value stands for one alternative of Arg: None for std::monostate, the others for int, float
// and std::string. A new value needs a case in argTypeName and parseArg and a clause in the fits
// test of invoke.
enum class ArgType { None, Int, Float, String };
const char* argTypeName(ArgType t);
// Reads `text` as an argument of type `type`; false when it is not one.
bool parseArg(ArgType type, const std::string& text, Arg& out);

// What a field setter may ask of the loader: the file for messages and node lookup by path.
struct FieldContext {
    YamlReader reader;
    // Held by reference, so a context must not outlive the scene it looks nodes up in.
    const Scene& scene;
    // A path without a node is reported at pathNode through the reader, so callers use the result
    // without a null check.
    Node& resolve(const YamlNode& pathNode) const;
};

// Only declared here: registering a member whose type has no specialisation stops the build
// instead of failing at load time. Enable lets a specialisation be limited by a condition on M.
template <class M, class Enable = void>
struct FieldCodec;  // read(M&, const YamlNode&, const FieldContext&) and json(const M&)

// The lambdas cast without a check, so they may only be given a component of the class the field
// was registered for.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const YamlNode&, const FieldContext&)> set;  // null: read-only
    std::function<std::string(const Component&)> json;
};

struct OperationInfo {
    std::string name;
    ArgType arg = ArgType::None;
    // The Arg must already hold the alternative named by arg; otherwise std::get throws
    // std::bad_variant_access. ComponentRegistry::invoke guarantees this.
    std::function<void(Component&, const Arg&)> call;
};

// The two factories are filled by ComponentRegistry::add, the two lists by the TypeBuilder it
// returns.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
};

// Keeps a reference to the registry's own entry, so each call in a chain writes straight into the
// registry and there is no closing step. The builder must not outlive the registry.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class M>
    TypeBuilder& field(const char* name, M T::*member) {
        // The lambdas capture only the pointer to member, not an object, so one entry serves every
        // instance of T.
        type_.fields.push_back(
            {name,
             [member](Component& c, const YamlNode& y, const FieldContext& ctx) {
                 FieldCodec<M>::read(static_cast<T&>(c).*member, y, ctx);
             },
             [member](const Component& c) { return FieldCodec<M>::json(static_cast<const T&>(c).*member); }});
        return *this;
    }
    // A field the scene cannot set but the driver can read.
    TypeBuilder& readOnly(const char* name, std::function<std::string(const T&)> json) {
        // The null setter is what marks the field as read-only; whoever sets fields must test for
        // it before calling.
        type_.fields.push_back(
            {name, nullptr, [json](const Component& c) { return json(static_cast<const T&>(c)); }});
        return *this;
    }
    // The four overloads differ only in the parameter of fn, and that picks the ArgType: a
    // void(int) member is stored as Int. If T overloads the member under one name, the caller has
    // to cast to the wanted signature.
    TypeBuilder& op(const char* name, void (T::*fn)()) {
        type_.operations.push_back(
            {name, ArgType::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*fn)(int)) {
        type_.operations.push_back({name, ArgType::Int, [fn](Component& c, const Arg& a) {
                                        (static_cast<T&>(c).*fn)(std::get<int>(a));
                                    }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*fn)(float)) {
        type_.operations.push_back({name, ArgType::Float, [fn](Component& c, const Arg& a) {
                                        (static_cast<T&>(c).*fn)(std::get<float>(a));
                                    }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*fn)(const std::string&)) {
        type_.operations.push_back({name, ArgType::String, [fn](Component& c, const Arg& a) {
                                        (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                                    }});
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        auto& t = types_[name];
        t.name = name;
        names_[typeid(T)] = name;
        t.make = [] { return std::make_unique<T>(); };
        t.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        return TypeBuilder<T>(t);
    }
    // The same for a class that is made by `make` rather than by its default constructor (one that needs
    // something handed in).
    template <class T>
    TypeBuilder<T> add(const std::string& name, std::function<std::unique_ptr<T>()> make) {
        auto& t = types_[name];
        t.name = name;
        names_[typeid(T)] = name;
        t.make = [make] { return std::unique_ptr<Component>(make()); };
        t.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        return TypeBuilder<T>(t);
    }
    const ComponentType* find(const std::string& name) const;
    // The registered name of a component class; null when it was never registered.
    const std::string* nameOf(std::type_index type) const {
        auto it = names_.find(type);
        return it == names_.end() ? nullptr : &it->second;
    }
    std::unique_ptr<Component> make(const std::string& name) const;
    std::unique_ptr<Component> clone(const Component& c) const;
    // Calls `operation` on `c`, converting an int or float argument to what the operation takes.
    // Returns an error text, empty on success.
    std::string invoke(Component& c, const std::string& operation, const Arg& arg) const;

    // Scene-import steps the scene file can name (`import: NAME` on a node), run after the node is built.
    using ImportStep = std::function<void(Node& node, const YamlNode& settings, const FieldContext& ctx)>;
    // A step added under a name already in use replaces the earlier one.
    void addImportStep(const std::string& name, ImportStep step) { imports_[name] = std::move(step); }
    const ImportStep* importStep(const std::string& name) const;

private:
    std::map<std::string, ComponentType> types_;
    std::map<std::string, ImportStep> imports_;
    std::map<std::type_index, std::string> names_;
};

// ---- field codecs ----

template <>
struct FieldCodec<int> {
    static void read(int& v, const YamlNode& y, const FieldContext& c) {
        v = static_cast<int>(c.reader.integer(y, "this field"));
    }
    static std::string json(const int& v) { return jsonNumber(v); }
};
template <>
struct FieldCodec<uint8_t> {
    static void read(uint8_t& v, const YamlNode& y, const FieldContext& c) {
        long long n = c.reader.integer(y, "this field");
        // The range is tested on the wide integer, because the cast would wrap 256 to 0 without
        // notice.
        if (n < 0 || n > 255) c.reader.fail(y, "this field must lie between 0 and 255");
        v = static_cast<uint8_t>(n);
    }
    static std::string json(const uint8_t& v) { return jsonNumber(v); }
};
template <>
struct FieldCodec<float> {
    static void read(float& v, const YamlNode& y, const FieldContext& c) {
        v = static_cast<float>(c.reader.number(y, "this field"));
    }
    static std::string json(const float& v) { return jsonNumber(v); }
};
template <>
struct FieldCodec<bool> {
    static void read(bool& v, const YamlNode& y, const FieldContext& c) {
        v = c.reader.boolean(y, "this field");
    }
    static std::string json(const bool& v) { return v ? "true" : "false"; }
};
template <>
struct FieldCodec<std::string> {
    static void read(std::string& v, const YamlNode& y, const FieldContext& c) {
        v = c.reader.text(y, "this field");
    }
    static std::string json(const std::string& v) { return jsonString(v); }
};
template <>
struct FieldCodec<NodeRef> {
    static void read(NodeRef& v, const YamlNode& y, const FieldContext& c) {
        // A YAML null clears the reference; any other value must be the path of an existing node,
        // so a misspelt path fails at loading.
        v = y.kind() == YamlNode::Kind::Null ? NodeRef{} : c.resolve(y).handle();
    }
    static std::string json(const NodeRef& v) { return v ? jsonString(v->path()) : "null"; }
};
template <class W>
struct FieldCodec<WidgetRef<W>> {
    static void read(WidgetRef<W>& v, const YamlNode& y, const FieldContext& c) {
        if (y.kind() == YamlNode::Kind::Null) {
            v = {};
            return;
        }
        Node& n = c.resolve(y);
        // The widget is looked up only to refuse a wrong node early; what is kept is the node's
        // handle, not the widget.
        if (!widgetOf<W>(n))
            c.reader.fail(y, "the node '" + n.path() + "' has no widget of the kind this field needs");
        v.node = n.handle();
    }
    static std::string json(const WidgetRef<W>& v) { return v.node ? jsonString(v.node->path()) : "null"; }
};
// Like the widget codec, but the reference is made from the component found on the node. JSON
// gives only the path of its node, or null when the reference is unset.
template <class T>
struct FieldCodec<ComponentRef<T>> {
    static void read(ComponentRef<T>& v, const YamlNode& y, const FieldContext& c) {
        if (y.kind() == YamlNode::Kind::Null) {
            v = {};
            return;
        }
        Node& n = c.resolve(y);
        T* t = n.component<T>();
        if (!t) c.reader.fail(y, "the node '" + n.path() + "' has no component of the type this field needs");
        v = ComponentRef<T>(*t);
    }
    static std::string json(const ComponentRef<T>& v) { return v ? jsonString(v->node().path()) : "null"; }
};
// A colour written [r, g, b] or [r, g, b, a], each 0 to 255.
Color readColor(const YamlNode& y, const YamlReader& r);

template <>
struct FieldCodec<Color> {
    static void read(Color& v, const YamlNode& y, const FieldContext& c) { v = readColor(y, c.reader); }
    // Alpha is written even if the scene left it out, so [10, 20, 30] reads back as [10, 20, 30,
    // 255].
    static std::string json(const Color& v) { return JsonArray().num(v.r).num(v.g).num(v.b).num(v.a).done(); }
};
// A point or direction written [x, y, z].
template <>
struct FieldCodec<Vec3> {
    static void read(Vec3& v, const YamlNode& y, const FieldContext& c) {
        // The count is checked first because the loop indexes exactly three items.
        if (!y.isSequence() || y.items().size() != 3)
            c.reader.fail(y, "this field must be a list of 3 numbers");
        for (size_t i = 0; i < 3; ++i) v[i] = static_cast<float>(c.reader.number(y.items()[i], "this field"));
    }
    static std::string json(const Vec3& v) { return JsonArray().num(v.x).num(v.y).num(v.z).done(); }
};
template <class X>
struct FieldCodec<std::vector<X>> {
    static void read(std::vector<X>& v, const YamlNode& y, const FieldContext& c) {
        if (!y.isSequence()) c.reader.fail(y, "this field must be a list");
        // The list in the scene replaces the defaults of the component instead of adding to them;
        // an empty list leaves the field empty.
        v.clear();
        for (const auto& item : y.items()) {
            X x{};
            // The element's own codec does the work, so lists of references, colours or further
            // lists need no code here, and errors point at the item rather than the list.
            FieldCodec<X>::read(x, item, c);
            v.push_back(std::move(x));
        }
    }
    static std::string json(const std::vector<X>& v) {
        JsonArray a;
        // raw, because the element's codec already returns finished JSON; encoding it again would
        // quote it twice.
        for (const auto& x : v) a.raw(FieldCodec<X>::json(x));
        return a.done();
    }
};

}  // namespace scene
