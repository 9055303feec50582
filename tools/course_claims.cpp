/*
 * Writes the C++ that runs one check of a code sample. wrapClaim puts the sample's code in a
 * namespace, as it stands or inside a generated component called Sample, and adds a Check world
 * whose run() loads the nodes, puts the component in place and performs the steps. step() turns a
 * check line into a statement, both for the lines that follow the sample inside its callback and
 * for those in run(). A problem in the check comes back as a message in `error` with an empty
 * result, so partly built text is dropped.
 */
#include "course_claims.h"

#include <regex>
#include <sstream>

namespace course {
namespace {

// A C++ string literal holding `s`.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Copied bare, either character would end or change the literal: say "hi" is written as
        // say \"hi\".
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The callbacks a sample of statements may run in, as they are declared.
const char* hookHead(const std::string& hook) {
    // The two contact heads name their parameter `other`, so statements that run there can use it.
    static const std::pair<const char*, const char*> hooks[] = {
        {"onCreate", "void onCreate() override"},
        {"onEnable", "void onEnable() override"},
        {"onStart", "void onStart() override"},
        {"onPhysicsStep", "void onPhysicsStep() override"},
        {"onFrame", "void onFrame() override"},
        {"onLateFrame", "void onLateFrame() override"},
        {"onDisable", "void onDisable() override"},
        {"onDestroy", "void onDestroy() override"},
        {"onQuit", "void onQuit() override"},
        {"onPointerDown", "void onPointerDown() override"},
        {"onCollisionBegin", "void onCollisionBegin(Node& other) override"},
        {"onTriggerBegin", "void onTriggerBegin(Node& other) override"},
    };
    for (auto [name, head] : hooks)
        if (hook == name) return head;
    return nullptr;
}

// One step of a check as C++; false for a step the format does not know. `world` is how the line reaches
// the claims::World: empty in the world's own run(), "claimWorld." inside the sample.
bool step(const CheckLine& l, std::string& out, const std::string& world = "") {
    const std::string& t = l.text;
    auto w = words(t);
    if (w.empty()) return true;
    const std::string& verb = w[0];
    auto rest = [&] {
        // Cut from the raw text, not joined from the words, so that spacing inside string literals
        // survives.
        size_t at = t.find(verb) + verb.size();
        size_t b = t.find_first_not_of(" \t", at);
        return b == std::string::npos ? std::string() : t.substr(b);
    };
    if (verb == "expect" && w.size() > 1) {
        out = world + "expect((" + rest() + "), " + quoted(rest()) + ", " + std::to_string(l.yamlLine) + ");";
    } else if (verb == "do" && w.size() > 1) {
        // Copied as it stands, so the check's text brings its own semicolon.
        out = rest();
    } else if (!world.empty()) {
        return false;  // the sample's own lines only state and do
    } else if ((verb == "frames" || verb == "seconds") && w.size() == 2) {
        out = verb + "(" + w[1] + ");";
    } else if ((verb == "tap" || verb == "touch" || verb == "press" || verb == "release" || verb == "show" ||
                verb == "hide" || verb == "remove") &&
               w.size() == 2) {
        // Names are quoted and must be one word: a path with a space makes three words and is
        // refused as an unknown step.
        out = verb + "(" + quoted(w[1]) + ");";
    } else if (verb == "axis" && w.size() == 3) {
        out = "axis(" + quoted(w[1]) + ", " + w[2] + ");";
    } else if ((verb == "collide" || verb == "trigger") && w.size() == 3) {
        out = verb + "(" + quoted(w[1]) + ", " + quoted(w[2]) + ");";
    } else if (verb == "focus" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        out = std::string("focus(") + (w[1] == "on" ? "true" : "false") + ");";
    } else if (verb == "quit" && w.size() == 1) {
        out = "quit();";
    } else {
        return false;
    }
    return true;
}

// Whether a step's C++ names the check's `sample` (not a member or a longer name that ends in it).
bool namesSample(const std::string& cpp) {
    // The character before the word rules out `p->sample`, `a.sample` and `mysample`; the \b after
    // it rules out `samples`.
    static const std::regex word(R"((^|[^A-Za-z0-9_.>:])sample\b)");
    return std::regex_search(cpp, word);
}

}  // namespace

std::string wrapClaim(const Sample& s, const Check& check, const std::string& ns, std::string& error) {
    const std::string file = "\"" + s.file + " " + s.where + "\"";
    auto at = [&](int yamlLine) { return "#line " + std::to_string(yamlLine) + " " + file + "\n"; };
    std::string code;
    for (const CodeLine& l : s.lines) code += at(s.firstYamlLine + l.lineInText) + l.code + "\n";
    std::string context;
    if (!s.context.empty())
        context = "#line 1 \"" + s.file + " " + s.where + " context\"\n" + s.context + "\n";

    const SampleScope scope = scopeOf(s.lines);
    // hook: and then: need a callback that is written here; a sample with its own methods leaves
    // no body to put them in.
    if (scope != SampleScope::Statements && !check.hook.empty()) {
        error = "hook: is for a sample of statements; this one defines its own methods";
        return {};
    }
    if (scope != SampleScope::Statements && !check.then.empty()) {
        error = "then: is for a sample of statements; this one defines its own methods";
        return {};
    }
    // Binds become initialisers of the generated Sample, which whole classes do not get.
    if (scope == SampleScope::Namespace && !check.bind.empty()) {
        error = "bind: is for the fields of a sample's component; this sample is whole classes";
        return {};
    }
    const char* head = hookHead(check.hook.empty() ? "onStart" : check.hook);
    if (!head) {
        error = "hook: '" + check.hook + "' is not a callback a sample can run in";
        return {};
    }

    std::string out = "namespace " + ns + " {\n";
    std::string made;  // the component the check puts on its node
    if (scope == SampleScope::Namespace) {
        out += context + code;
        if (!check.component.empty()) made = check.component;
    } else {
        // The world comes first, so that the sample's own names hide it.
        out += "struct Sample : Component {\nclaims::World& claimWorld;\n";
        out += "explicit Sample(claims::World& fixture)\n    : claimWorld(fixture)";
        // The pair `title`, `Panel/Title` gives
        // title(fixture.bind<decltype(title)>("Panel/Title")). decltype hands bind the field's
        // declared type, which picks the conversion, and a reference field can only be set in an
        // initialiser.
        for (const auto& [field, path] : check.bind)
            out += ",\n      " + field + "(fixture.bind<decltype(" + field + ")>(" + quoted(path) + "))";
        out += " {}\n" + context;
        if (scope == SampleScope::Members) {
            out += code;
        } else {
            std::string then;
            for (const CheckLine& l : check.then) {
                std::string cpp;
                if (!step(l, cpp, "claimWorld.")) {
                    error = "line " + std::to_string(l.yamlLine) + ": then: takes expect and do only, not '" +
                            l.text + "'";
                    return {};
                }
                if (!cpp.empty()) then += at(l.yamlLine) + cpp + "\n";
            }
            // The then: lines share the callback's braces with the sample, so they can read its
            // local variables.
            out += std::string(head) + " {\n" + code + then + "}\n";
        }
        out += "};\n";
        made = "Sample";
    }

    if (!check.fields.empty() && (made.empty() || !check.on.empty())) {
        error =
            "fields: registers the sample's component for the fixture's scene file, which then places it; "
            "it needs a component and no on:";
        return {};
    }
    out += "struct Check : claims::World {\n    using World::World;\n    void run() override {\n";
    if (!check.fields.empty()) {
        // Sample has no default constructor, as it needs the world, so its registration brings a
        // factory; a sample's own class is registered by name alone.
        out += "registry().add<" + made + ">(" + quoted(made);
        if (made == "Sample")
            out +=
                ", std::function<std::unique_ptr<Sample>()>([this] { return std::make_unique<Sample>(*this); "
                "})";
        out += ")";
        for (const std::string& f : check.fields)
            out += "\n    .field(" + quoted(f) + ", &" + made + "::" + f + ")";
        out += ";\n";
    }
    // Loading comes after the registration, which lets the scene file name the component, and
    // before attach, which looks up its node in the loaded scene.
    out += at(check.nodesLine) + "load(" + quoted(check.nodes) + ");\n";
    if (!check.fields.empty()) {
        out += "auto& sample = built<" + made + ">(" + quoted(made) + ");\nwatch(sample);\n";
    } else if (!made.empty()) {
        std::string arg = made == "Sample" ? "*this" : "";
        out += "auto& sample = attach(" + quoted(check.on) + ", std::make_unique<" + made + ">(" + arg +
               "));\nwatch(sample);\n";
    }
    for (const CheckLine& l : check.run) {
        std::string cpp;
        // No prefix here: run() is a member of a World, so the steps call its methods directly.
        if (!step(l, cpp)) {
            error = "line " + std::to_string(l.yamlLine) + ": unknown step '" + l.text + "'";
            return {};
        }
        if (cpp.empty()) continue;
        // `sample` is a plain reference: once the sample's code removed its node, a step naming it would
        // read freed memory. The check asks its handle first and ends there.
        if (!made.empty() && namesSample(cpp))
            cpp = "if (sampleGone(" + std::to_string(l.yamlLine) + ")) return;\n" + cpp;
        out += at(l.yamlLine) + cpp + "\n";
    }
    out += "    }\n};\n}  // namespace " + ns + "\n";
    return out;
}

}  // namespace course
