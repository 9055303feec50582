/*
 * Runs text commands against an App and answers each with a JSON object. Driver::run reads the
 * lines; execute splits one with tokenize, looks its first token up in kCommands and then tries
 * the extra handlers. A core command gets a Request, which bundles the app, the tokens and the
 * quit state. Bad arguments and ordinary exceptions give an `error` reply and the run goes on,
 * while a failing frame or a LoadError also sets the quit flag and keeps the failure text. Of the
 * core commands, only frame and wait call App::frame.
 */
#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string_view>
#include <utility>

#include "app/app.h"
#include "app/describe.h"
#include "dialogue/newPanelController.h"
#include "scene/json.h"
#include "scene/load_error.h"
#include "scene/numbers.h"
#include "scene/scroll.h"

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

// Limits of the numeric arguments, so that no line can run the driver for ever or convert out of range.
constexpr double kMaxFrames = 100000;  // frame N: about 28 minutes of app time
// A wait is counted in frames of 1/60 s, so this allows 60000 of them, below kMaxFrames.
constexpr double kMaxWaitSeconds = 1000;
constexpr double kMaxDumpDepth = 64;
constexpr double kMaxInputValue = 1e9;  // slide and axis values
constexpr double kMaxOptionIndex = 1e6;

// A finite decimal number of the whole text, in any locale; refuses NaN, infinities, hex and text around it.
bool parseNumber(const std::string& s, double& out) {
    return scene::parseDecimal(s, out) && std::isfinite(out);
}

// A whole number from 0 to `max`.
bool parseCount(const std::string& s, double max, double& out) {
    // The result stays a double until it has passed the bounds, because casting an out-of-range
    // double to an integer is undefined. Callers cast only after a true.
    return parseNumber(s, out) && out >= 0 && out <= max && out == std::floor(out);
}

std::string limit(double max) {
    return scene::jsonNumber(max);
}

// The two halves of a TYPE.OP token; getCommand puts a field name in `op`.
struct Call {
    std::string type, op;
};
bool splitCall(const std::string& token, Call& call) {
    // Splits at the first dot, and neither side may be empty: "A.b.c" gives "A" and "b.c", while
    // ".b" and "A." are refused and leave `call` as it was.
    auto dot = token.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == token.size()) return false;
    call = {token.substr(0, dot), token.substr(dot + 1)};
    return true;
}

// What one command gets: the app, its tokens (t[0] is the command) and the quit flag.
struct Request {
    App& app;
    // The tokens live in Driver::execute and the quit flag belongs to its caller, so a Request
    // must not be kept once the command has returned.
    const std::vector<std::string>& t;
    bool& quit;
    std::string& failure;  // set, with quit, when the run cannot go on

    scene::Engine& engine() const { return app.engine(); }
    scene::Scene& scene() const { return app.engine().scene(); }
    // True when the command has from `lo` to `hi` arguments.
    bool args(size_t lo, size_t hi) const { return t.size() >= lo + 1 && t.size() <= hi + 1; }
    // Null means that no node has this path, and only then is `why` written.
    scene::Node* node(const std::string& path, std::string& why) const {
        scene::Node* n = scene().find(path);
        if (!n) why = "no node at " + path;
        return n;
    }
};

// Catches every std::exception here, since execute's own handler would let the run go on after
// anything but a LoadError. The reply holds the engine's total frame count, not the number just
// run, so `frame 0` reads the count without advancing it.
std::string runFrames(Request& r, long frames) {
    try {
        for (long i = 0; i < frames; ++i) r.app.frame();
    } catch (const std::exception& e) {
        // A frame that fails (a reload meeting a broken scene file, say) leaves no scene to go on with:
        // report it and stop, as at start.
        r.quit = true;
        r.failure = e.what();
        return error(e.what());
    }
    return JsonObject().num("frame", static_cast<double>(r.engine().frameCount())).done();
}

std::string frameCommand(Request& r) {
    if (!r.args(0, 1)) return error("usage: frame [N]");
    double n = 1;
    if (r.t.size() == 2 && !parseCount(r.t[1], kMaxFrames, n))
        return error("N must be a whole number from 0 to " + limit(kMaxFrames));
    return runFrames(r, static_cast<long>(n));
}

std::string waitCommand(Request& r) {
    double s = 0;
    if (!r.args(1, 1) || !parseNumber(r.t[1], s)) return error("usage: wait SECONDS");
    if (s < 0 || s > kMaxWaitSeconds) return error("SECONDS must lie from 0 to " + limit(kMaxWaitSeconds));
    // Rounds up, so a part of a frame costs a whole one: 0.51 s is 30.6 frames and runs 31. The
    // small subtraction keeps a product that rounding left a hair above a whole number from adding
    // a frame. For 0 s the ceiling is still 0.
    return runFrames(r, static_cast<long>(std::ceil(s * 60.0 - 1e-9)));
}

// Reaches the node by its path and not by a screen position, so the only conditions are that it is
// active and has something to tap.
std::string tapCommand(Request& r) {
    if (!r.args(1, 1)) return error("usage: tap PATH");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    if (!n->activeInHierarchy()) return error(r.t[1] + " is not active");
    if (!n->button && !n->toggle && !n->dropdown) return error(r.t[1] + " has no button, toggle or dropdown");
    // On a node with a button and a toggle or dropdown, one tap works both, the button's listeners
    // first.
    if (n->button) n->button->onClick.fire();
    scene::tapToggleOrDropdown(*n);
    return ok();
}

// The second of two steps: the dropdown must already be open, usually from a `tap` on the same
// path. INDEX starts at 0, and its cap keeps the cast to int in range; whether the option exists
// is for chooseOption to say.
std::string chooseCommand(Request& r) {
    double index = 0;
    if (!r.args(2, 2) || !parseCount(r.t[2], kMaxOptionIndex, index))
        return error("usage: choose PATH INDEX");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    if (!n->dropdown) return error(r.t[1] + " has no dropdown");
    if (!n->activeInHierarchy()) return error(r.t[1] + " is not active");
    if (!n->dropdown->open) return error(r.t[1] + " is not open: tap it first");
    if (!scene::chooseOption(*n, static_cast<int>(index))) return error(r.t[1] + " has no option " + r.t[2]);
    return ok();
}

std::string typeCommand(Request& r) {
    if (!r.args(2, 2)) return error("usage: type PATH TEXT");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    if (!n->input) return error(r.t[1] + " has no input field");
    if (!n->activeInHierarchy()) return error(r.t[1] + " is not active");
    // Replaces the whole text, and does so before the listeners run, so that one reading the field
    // finds the new text. The argument "" in quotes empties the field.
    n->input->text = r.t[2];
    n->input->onSubmit.fire(r.t[2]);
    return ok();
}

// A slide or axis value: finite and within what the input can hold.
bool inputValue(const std::string& s, double& v) {
    return parseNumber(s, v) && std::fabs(v) <= kMaxInputValue;
}

std::string slideCommand(Request& r) {
    double v = 0;
    if (!r.args(2, 2) || !inputValue(r.t[2], v))
        return error("usage: slide PATH VALUE (VALUE within +-" + limit(kMaxInputValue) + ")");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    if (!n->slider && !n->scrollbar) return error(r.t[1] + " has no slider or scrollbar");
    if (!n->activeInHierarchy()) return error(r.t[1] + " is not active");
    // A node with both moves its slider only.
    if (n->slider)
        n->slider->set(static_cast<float>(v));
    else
        scene::setScrollbar(*n, static_cast<float>(v));
    return ok();
}

std::string axisCommand(Request& r) {
    double v = 0;
    if (!r.args(2, 2) || !inputValue(r.t[2], v))
        return error("usage: axis NAME VALUE (VALUE within +-" + limit(kMaxInputValue) + ")");
    // NAME is passed on without a check here.
    r.engine().setAxis(r.t[1], static_cast<float>(v));
    return ok();
}

// Shared by call and callat. The operation is looked up first, because its declared argument type
// decides how the text in `rest` is read.
std::string invoke(Request& r, scene::Component& c, const Call& call, const std::vector<std::string>& rest) {
    scene::Engine& engine = r.engine();
    const scene::ComponentType* type = engine.registry().find(c.typeName());
    const scene::OperationInfo* op = type ? type->operation(call.op) : nullptr;
    if (!op) return error("the component type " + call.type + " has no operation '" + call.op + "'");
    scene::Arg arg;
    std::string text = rest.empty() ? "" : rest[0];
    // Refuses a second argument, a text that does not parse, and a missing argument. The last
    // needs its own test, since a missing one reaches parseArg as an empty text, just like an
    // argument given as "".
    if (rest.size() > 1 || !scene::parseArg(op->arg, text, arg) ||
        (op->arg != scene::ArgType::None && rest.empty()))
        return error(call.type + "." + call.op + " takes " + scene::argTypeName(op->arg));
    // An empty string from the registry means success; anything else is the error text.
    std::string e = engine.registry().invoke(c, call.op, arg);
    return e.empty() ? ok() : error(e);
}

std::string callCommand(Request& r) {
    Call call;
    if (r.t.size() < 2 || r.t.size() > 3 || !splitCall(r.t[1], call))
        return error("usage: call TYPE.OP [ARG]");
    if (!r.engine().registry().find(call.type)) return error("unknown component type " + call.type);
    // Takes the first component of the type in the scene; callat is the way to reach one on a
    // particular node.
    scene::Component* c = r.scene().firstComponent(call.type);
    if (!c) return error("no component of type " + call.type);
    // Without ARG the range is empty, and the size test above keeps begin() + 2 within the tokens.
    return invoke(r, *c, call, std::vector<std::string>(r.t.begin() + 2, r.t.end()));
}

std::string callatCommand(Request& r) {
    Call call;
    if (r.t.size() < 3 || r.t.size() > 4 || !splitCall(r.t[2], call))
        return error("usage: callat PATH TYPE.OP [ARG]");
    if (!r.engine().registry().find(call.type)) return error("unknown component type " + call.type);
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    for (const auto& comp : n->components())
        if (comp->typeName() == call.type)
            return invoke(r, *comp, call, std::vector<std::string>(r.t.begin() + 3, r.t.end()));
    return error(r.t[1] + " has no " + call.type);
}

std::string setActive(Request& r, bool active) {
    if (!r.args(1, 1)) return error("usage: " + r.t[0] + " PATH");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    // Unlike tap, this does not ask for an active node, or show could not bring back a hidden one.
    n->setActive(active);
    return ok();
}
std::string showCommand(Request& r) {
    return setActive(r, true);
}
std::string hideCommand(Request& r) {
    return setActive(r, false);
}

std::string dumpCommand(Request& r) {
    double depth = 0;
    // Three tokens mean that DEPTH was given; without it the depth stays 0.
    if (!r.args(1, 2) || (r.t.size() == 3 && !parseCount(r.t[2], kMaxDumpDepth, depth)))
        return error("usage: dump PATH [DEPTH] (DEPTH a whole number from 0 to " + limit(kMaxDumpDepth) +
                     ")");
    std::string err;
    scene::Node* n = r.node(r.t[1], err);
    if (!n) return error(err);
    // describeNode returns finished JSON, so it goes in with raw; str would make it a quoted
    // string.
    return JsonObject().raw("node", describeNode(r.engine(), *n, static_cast<int>(depth))).done();
}

std::string findCommand(Request& r) {
    if (!r.args(1, 1)) return error("usage: find TYPE");
    if (!r.engine().registry().find(r.t[1])) return error("unknown component type " + r.t[1]);
    JsonArray paths;
    r.scene().forEachNode([&](scene::Node& n) {
        for (const auto& c : n.components())
            if (c->typeName() == r.t[1]) {
                paths.str(n.path());
                // One match is enough, so a node with two components of the type is listed once.
                break;
            }
    });
    return JsonObject().raw("paths", paths.done()).done();
}

std::string getCommand(Request& r) {
    Call call;
    if (!r.args(1, 1) || !splitCall(r.t[1], call)) return error("usage: get TYPE.FIELD");
    const scene::ComponentType* type = r.engine().registry().find(call.type);
    if (!type) return error("unknown component type " + call.type);
    const scene::FieldInfo* f = type->field(call.op);
    if (!f) return error("the component type " + call.type + " has no field '" + call.op + "'");
    scene::Component* c = r.scene().firstComponent(call.type);
    if (!c) return error("no component of type " + call.type);
    return JsonObject().raw("value", f->json(*c)).done();
}

std::string prefsCommand(Request& r) {
    if (!r.args(0, 0)) return error("usage: prefs");
    const auto& all = r.app.store().all();
    // Copied into an ordered map so that the keys print in sorted order, whatever order the store
    // keeps them in.
    std::map<std::string, scene::StoredValue> sorted(all.begin(), all.end());
    JsonObject prefs;
    for (const auto& [k, v] : sorted) {
        // The value is taken as a string when it is not an int32_t; a further kind in StoredValue
        // would need its own branch, as std::get throws on a mismatch.
        if (const auto* i = std::get_if<int32_t>(&v)) {
            prefs.num(k, *i);
        } else {
            prefs.str(k, std::get<std::string>(v));
        }
    }
    return JsonObject().raw("prefs", prefs.done()).done();
}

std::string stateCommand(Request& r) {
    if (!r.args(0, 0)) return error("usage: state");
    const scene::Clock& clock = r.engine().clock();
    return JsonObject()
        .num("dialogue", aktifSahneIndexi)
        .num("timeScale", clock.timeScale())
        .num("time", clock.time())
        .num("unscaledTime", clock.unscaledTime())
        .num("frame", static_cast<double>(r.engine().frameCount()))
        .num("reloads", r.engine().reloadCount())
        .done();
}

std::string logCommand(Request& r) {
    if (!r.args(0, 0)) return error("usage: log");
    JsonArray lines;
    for (const auto& l : r.app.log().drain()) lines.str(l);
    return JsonObject().raw("log", lines.done()).done();
}

std::string linksCommand(Request& r) {
    if (!r.args(0, 0)) return error("usage: links");
    JsonArray urls;
    for (const auto& u : r.app.links().opened()) urls.str(u);
    return JsonObject().raw("links", urls.done()).done();
}

std::string quitCommand(Request& r) {
    // The reply still goes out, because run writes it before it looks at the flag again. Arguments
    // are ignored.
    r.quit = true;
    return ok();
}

// The core commands; one function and one line here add another.
constexpr std::pair<std::string_view, std::string (*)(Request&)> kCommands[] = {
    {"frame", frameCommand},   {"wait", waitCommand},   {"tap", tapCommand},     {"choose", chooseCommand},
    {"type", typeCommand},     {"slide", slideCommand}, {"axis", axisCommand},   {"call", callCommand},
    {"callat", callatCommand}, {"show", showCommand},   {"hide", hideCommand},   {"dump", dumpCommand},
    {"find", findCommand},     {"get", getCommand},     {"prefs", prefsCommand}, {"state", stateCommand},
    {"log", logCommand},       {"links", linksCommand}, {"quit", quitCommand},
};

}  // namespace

// Splits at spaces, tabs and carriage returns, so lines with CRLF endings work too. A quote opens
// a quoted token only at the token's start: `a"b c"` gives `a"b` and `c"`, and `"a"b` gives two
// tokens, a and b. On a false, `tokens` may hold those read before the open quote.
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
        // Pushed even when empty, so "" counts as an argument.
        tokens.push_back(std::move(tok));
    }
    return true;
}

// Sets `quit` to true but never clears it, so the caller must start it at false.
std::string Driver::execute(const std::string& line, bool& quit) {
    std::vector<std::string> t;
    std::string err;
    if (!tokenize(line, t, err)) return error(err);
    if (t.empty()) return error("empty command");
    try {
        Request request{app_, t, quit, failure_};
        // The core commands come first, so an extra handler cannot replace one of them.
        for (const auto& [name, run] : kCommands)
            if (t[0] == name) return run(request);
        for (const auto& extra : extra_) {
            // The first handler with a reply ends the search; an empty result passes the command
            // to the next.
            if (auto reply = extra(app_, t)) return *reply;
        }
    } catch (const scene::LoadError& e) {
        // A reload that meets a broken scene file: report it and stop, as at start.
        quit = true;
        failure_ = e.what();
        return error(e.what());
    } catch (const std::exception& e) {
        // Only this command has failed, so `quit` is not set here.
        return error(t[0] + " failed: " + e.what());
    }
    return error("unknown command " + t[0]);
}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false;
    // The flag is tested before reading, so the input after a quit is left unread.
    while (!quit && std::getline(in, line)) {
        // A blank line gets no reply at all, while execute would answer it with an error; a
        // program matching replies to commands must not count it.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Flushed each time, so a program on the other end of a pipe can wait for a reply before
        // it sends the next command.
        out << execute(line, quit) << '\n' << std::flush;
    }
}

}  // namespace app
