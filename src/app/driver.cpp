#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "app/app.h"
#include "app/describe.h"
#include "dialogue/newPanelController.h"
#include "scene/json.h"

namespace app {
namespace {

using scene::JsonArray;
using scene::JsonObject;

std::string ok() {
    return R"({"ok": true})";
}
std::string error(const std::string& what) {
    return JsonObject().str("error", what).done();
}

bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

struct Call {
    std::string type, op;
};
bool splitCall(const std::string& token, Call& call) {
    auto dot = token.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == token.size()) return false;
    call = {token.substr(0, dot), token.substr(dot + 1)};
    return true;
}

}  // namespace

bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& err) {
    tokens.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    tok += e == 'n' ? '\n' : e;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                err = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
        }
        tokens.push_back(std::move(tok));
    }
    return true;
}

std::string Driver::execute(const std::string& line, bool& quit) {
    std::vector<std::string> t;
    std::string err;
    if (!tokenize(line, t, err)) return error(err);
    if (t.empty()) return error("empty command");
    scene::Engine& engine = app_.engine();
    scene::Scene& scene = engine.scene();
    const std::string& cmd = t[0];
    auto args = [&](size_t lo, size_t hi) { return t.size() >= lo + 1 && t.size() <= hi + 1; };
    auto node = [&](const std::string& path, std::string& why) -> scene::Node* {
        scene::Node* n = scene.find(path);
        if (!n) why = "no node at " + path;
        return n;
    };
    auto invoke = [&](scene::Component& c, const Call& call, const std::vector<std::string>& rest) {
        const scene::ComponentType* type = engine.registry().find(c.typeName());
        const scene::OperationInfo* op = type ? type->operation(call.op) : nullptr;
        if (!op) return error("the component type " + call.type + " has no operation '" + call.op + "'");
        scene::Arg arg;
        std::string text = rest.empty() ? "" : rest[0];
        if (rest.size() > 1 || !scene::parseArg(op->arg, text, arg) ||
            (op->arg != scene::ArgType::None && rest.empty()))
            return error(call.type + "." + call.op + " takes " + scene::argTypeName(op->arg));
        std::string e = engine.registry().invoke(c, call.op, arg);
        return e.empty() ? ok() : error(e);
    };

    if (cmd == "frame") {
        if (!args(0, 1)) return error("usage: frame [N]");
        double n = 1;
        if (t.size() == 2 && (!parseNumber(t[1], n) || n < 0 || n != std::floor(n)))
            return error("N must be a whole number");
        for (long i = 0; i < static_cast<long>(n); ++i) app_.frame();
        return JsonObject().num("frame", static_cast<double>(engine.frameCount())).done();
    }
    if (cmd == "wait") {
        double s = 0;
        if (!args(1, 1) || !parseNumber(t[1], s) || s < 0) return error("usage: wait SECONDS");
        long frames = static_cast<long>(std::ceil(s * 60.0 - 1e-9));
        for (long i = 0; i < frames; ++i) app_.frame();
        return JsonObject().num("frame", static_cast<double>(engine.frameCount())).done();
    }
    if (cmd == "tap") {
        if (!args(1, 1)) return error("usage: tap PATH");
        scene::Node* n = node(t[1], err);
        if (!n) return error(err);
        if (!n->activeInHierarchy()) return error(t[1] + " is not active");
        if (!n->button) return error(t[1] + " has no button");
        n->button->onClick.fire();
        return ok();
    }
    if (cmd == "type") {
        if (!args(2, 2)) return error("usage: type PATH TEXT");
        scene::Node* n = node(t[1], err);
        if (!n) return error(err);
        if (!n->input) return error(t[1] + " has no input field");
        if (!n->activeInHierarchy()) return error(t[1] + " is not active");
        n->input->text = t[2];
        n->input->onSubmit.fire(t[2]);
        return ok();
    }
    if (cmd == "slide") {
        double v = 0;
        if (!args(2, 2) || !parseNumber(t[2], v)) return error("usage: slide PATH VALUE");
        scene::Node* n = node(t[1], err);
        if (!n) return error(err);
        if (!n->slider) return error(t[1] + " has no slider");
        if (!n->activeInHierarchy()) return error(t[1] + " is not active");
        n->slider->set(static_cast<float>(v));
        return ok();
    }
    if (cmd == "axis") {
        double v = 0;
        if (!args(2, 2) || !parseNumber(t[2], v)) return error("usage: axis NAME VALUE");
        engine.setAxis(t[1], static_cast<float>(v));
        return ok();
    }
    if (cmd == "call" || cmd == "callat") {
        bool at = cmd == "callat";
        size_t first = at ? 2 : 1;
        Call call;
        if (t.size() < first + 1 || t.size() > first + 2 || !splitCall(t[first], call))
            return error(at ? "usage: callat PATH TYPE.OP [ARG]" : "usage: call TYPE.OP [ARG]");
        if (!engine.registry().find(call.type)) return error("unknown component type " + call.type);
        scene::Component* c = nullptr;
        if (at) {
            scene::Node* n = node(t[1], err);
            if (!n) return error(err);
            for (const auto& comp : n->components())
                if (comp->typeName() == call.type) {
                    c = comp.get();
                    break;
                }
            if (!c) return error(t[1] + " has no " + call.type);
        } else {
            c = scene.firstComponent(call.type);
            if (!c) return error("no component of type " + call.type);
        }
        return invoke(*c, call, std::vector<std::string>(t.begin() + static_cast<long>(first) + 1, t.end()));
    }
    if (cmd == "show" || cmd == "hide") {
        if (!args(1, 1)) return error("usage: " + cmd + " PATH");
        scene::Node* n = node(t[1], err);
        if (!n) return error(err);
        n->setActive(cmd == "show");
        return ok();
    }
    if (cmd == "dump") {
        double depth = 0;
        if (!args(1, 2) || (t.size() == 3 && (!parseNumber(t[2], depth) || depth < 0)))
            return error("usage: dump PATH [DEPTH]");
        scene::Node* n = node(t[1], err);
        if (!n) return error(err);
        return JsonObject().raw("node", describeNode(engine, *n, static_cast<int>(depth))).done();
    }
    if (cmd == "find") {
        if (!args(1, 1)) return error("usage: find TYPE");
        if (!engine.registry().find(t[1])) return error("unknown component type " + t[1]);
        JsonArray paths;
        scene.forEachNode([&](scene::Node& n) {
            for (const auto& c : n.components())
                if (c->typeName() == t[1]) {
                    paths.str(n.path());
                    break;
                }
        });
        return JsonObject().raw("paths", paths.done()).done();
    }
    if (cmd == "get") {
        Call call;
        if (!args(1, 1) || !splitCall(t[1], call)) return error("usage: get TYPE.FIELD");
        const scene::ComponentType* type = engine.registry().find(call.type);
        if (!type) return error("unknown component type " + call.type);
        const scene::FieldInfo* f = type->field(call.op);
        if (!f) return error("the component type " + call.type + " has no field '" + call.op + "'");
        scene::Component* c = scene.firstComponent(call.type);
        if (!c) return error("no component of type " + call.type);
        return JsonObject().raw("value", f->json(*c)).done();
    }
    if (cmd == "prefs") {
        if (!args(0, 0)) return error("usage: prefs");
        std::map<std::string, scene::StoredValue> sorted(app_.store().all().begin(),
                                                         app_.store().all().end());
        JsonObject prefs;
        for (const auto& [k, v] : sorted) {
            if (const auto* i = std::get_if<int32_t>(&v)) {
                prefs.num(k, *i);
            } else {
                prefs.str(k, std::get<std::string>(v));
            }
        }
        return JsonObject().raw("prefs", prefs.done()).done();
    }
    if (cmd == "state") {
        if (!args(0, 0)) return error("usage: state");
        const scene::Clock& clock = engine.clock();
        return JsonObject()
            .num("dialogue", aktifSahneIndexi)
            .num("timeScale", clock.timeScale())
            .num("time", clock.time())
            .num("unscaledTime", clock.unscaledTime())
            .num("frame", static_cast<double>(engine.frameCount()))
            .num("reloads", engine.reloadCount())
            .done();
    }
    if (cmd == "log") {
        if (!args(0, 0)) return error("usage: log");
        JsonArray lines;
        for (const auto& l : app_.log().drain()) lines.str(l);
        return JsonObject().raw("log", lines.done()).done();
    }
    if (cmd == "links") {
        if (!args(0, 0)) return error("usage: links");
        JsonArray urls;
        for (const auto& u : app_.links().opened()) urls.str(u);
        return JsonObject().raw("links", urls.done()).done();
    }
    if (cmd == "quit") {
        quit = true;
        return ok();
    }
    for (const auto& extra : extra_) {
        if (auto reply = extra(app_, t)) return *reply;
    }
    return error("unknown command " + cmd);
}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false;
    while (!quit && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string reply;
        try {
            reply = execute(line, quit);
        } catch (const std::exception& e) {
            // A reload that meets a broken scene file, for instance: report it and stop, as at start.
            reply = error(e.what());
            quit = true;
        }
        out << reply << '\n' << std::flush;
    }
}

}  // namespace app
