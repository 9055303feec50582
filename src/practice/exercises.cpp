// The loader of content/exercises.yaml: every field checked where it is read, so that a fault names its
// line and nothing half-read reaches the exercise screen.
#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>

#include "practice/checks.h"
#include "practice/practice.h"
#include "scene/input_file.h"
#include "scene/yaml.h"
#include "topics/catalogue.h"
#include "topics/lessons.h"

namespace practice {
namespace {

// The first of the section overview panels, which follow the course's last lesson.
constexpr int kFirstOverview = 383;

using scene::YamlNode;
using scene::YamlReader;

constexpr int kPanels = 393;
constexpr size_t kMaxIdLength = 40;

bool validId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// The line of a block scalar's first text line (the one after "|-"), else the node's own.
int firstLine(const YamlNode& n, const std::vector<std::string>& fileLines) {
    int at = n.line();
    if (at > 0 && static_cast<size_t>(at) < fileLines.size()) {
        std::string l = fileLines[static_cast<size_t>(at)];
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
        if (l.ends_with("|-") || l.ends_with("|") || l.ends_with("|+")) return at + 1;
    }
    return at;
}

// Wraps YamlReader so that each message starts with the exercise it is about. It carries state:
// readExercise() sets the prefix once the id is read, and parseExercises() clears it before the
// next entry.
struct Reader {
    YamlReader r;
    std::vector<std::string> fileLines;
    std::string at;  // "exercise ID: "

    // Does not return, which the readers below rely on: after a failed test they go on as if the
    // condition held, with no else branch.
    [[noreturn]] void fail(const YamlNode& n, const std::string& what) const { r.fail(n, at + what); }

    std::string text(const YamlNode& n, const std::string& what) const { return r.text(n, at + what); }
    std::string nonEmpty(const YamlNode& n, const std::string& what) const {
        std::string s = text(n, what);
        if (s.empty()) fail(n, what + " is empty");
        return s;
    }
    int integer(const YamlNode& n, const std::string& what, long long min, long long max) const {
        // Compared as long long before the cast, so a number too large for int is reported and not
        // wrapped into range.
        long long v = r.integer(n, at + what);
        if (v < min || v > max)
            fail(n, what + " is " + std::to_string(v) + ", outside " + std::to_string(min) + " to " +
                        std::to_string(max));
        return static_cast<int>(v);
    }
    double number(const YamlNode& n, const std::string& what) const { return r.number(n, at + what); }
    const YamlNode& list(const YamlNode& n, const std::string& what) const {
        if (!n.isSequence()) fail(n, what + " must be a list");
        return n;
    }
    std::vector<std::string> texts(const YamlNode& n, const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& item : list(n, what).items()) out.push_back(text(item, what));
        return out;
    }
    // A list of texts, or of plain numbers written as they are.
    std::vector<std::string> values(const YamlNode& n, const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& item : list(n, what).items()) {
            if (!item.isScalar()) fail(item, what + " must hold single values");
            out.push_back(item.scalar());
        }
        return out;
    }
    std::vector<StepLine> steps(const YamlNode& n, const std::string& what) const {
        std::istringstream in(text(n, what));
        std::vector<StepLine> out;
        int line = firstLine(n, fileLines);
        for (std::string l; std::getline(in, l); ++line) out.push_back({line, l});
        return out;
    }
    // A permutation of 0..count-1.
    std::vector<int> permutation(const YamlNode& n, const std::string& what, size_t count) const {
        std::vector<int> p;
        for (const auto& item : list(n, what).items())
            p.push_back(integer(item, what, 0, static_cast<long long>(count) - 1));
        // Sorted, a permutation must equal 0..count-1, which catches repeats and lists that are
        // too short in one test. For three lines [2, 0, 1] passes and [0, 0, 2] fails; p keeps the
        // order as written.
        std::vector<int> sorted = p;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> identity(count);
        std::iota(identity.begin(), identity.end(), 0);
        if (sorted != identity)
            fail(n, what + " must name each of the " + std::to_string(count) + " lines once");
        return p;
    }
    const YamlNode& require(const YamlNode& map, const std::string& key) const {
        const YamlNode* n = map.find(key);
        if (!n) fail(map, "missing '" + key + "'");
        return *n;
    }
    // Refusing unknown keys keeps a misspelt optional key, such as "tolerence", from being dropped
    // in silence. It also proves that the node is a mapping, so callers run it before they look up
    // keys.
    void onlyKeys(const YamlNode& map, const std::set<std::string>& keys, const std::string& what) const {
        if (!map.isMapping()) fail(map, what + " must be a mapping");
        for (const auto& [key, value] : map.entries())
            if (!keys.contains(key)) fail(value, "unknown key '" + key + "' in " + what);
    }
};

// The top-level keys each shape takes beside id, lesson, topic, shape, en and tr.
const std::map<Shape, std::set<std::string>>& shapeKeys() {
    // Every shape needs an entry: readExercise() looks its shape up with at(), which throws for a
    // missing one. A new key must be listed here before an exercise of that shape can use it.
    static const std::map<Shape, std::set<std::string>> keys{
        {Shape::Choose, {"answer", "bug"}},
        {Shape::Fill, {"code", "blanks", "chips", "wrong"}},
        {Shape::Order, {"lines", "accepted", "wrong"}},
        {Shape::Number, {"answer", "tolerance", "wrong"}},
        {Shape::Tune, {"panel", "nodes", "set", "run", "goal", "answer", "wrong", "values"}},
        {Shape::Write, {"template", "reference", "wrong", "check", "starts", "fallback"}},
    };
    return keys;
}

// Per language: question and hint always; the rest by shape.
std::set<std::string> languageKeys(Shape s) {
    // Write has no why: its feedback comes from checkHints, one line per expect. The fallback of a
    // write exercise is read as Fill, so there why is allowed.
    std::set<std::string> k{"question", "hint"};
    switch (s) {
        case Shape::Choose:
            k.insert({"options", "why"});
            break;
        case Shape::Tune:
            k.insert({"why", "choices"});
            break;
        case Shape::Write:
            k.insert("checkHints");
            break;
        default:
            k.insert("why");
            break;
    }
    return k;
}

bool shapeFrom(const std::string& s, Shape& out) {
    for (Shape x : {Shape::Choose, Shape::Fill, Shape::Order, Shape::Number, Shape::Tune, Shape::Write})
        if (s == shapeName(x)) {
            out = x;
            return true;
        }
    return false;
}

Texts readTexts(const Reader& in, const YamlNode& m, Shape shape, const std::string& lang) {
    in.onlyKeys(m, languageKeys(shape), lang);
    Texts t;
    t.question = in.nonEmpty(in.require(m, "question"), lang + ".question");
    t.hint = in.nonEmpty(in.require(m, "hint"), lang + ".hint");
    // Choose has one why per option, matched by index, and goes to t.why; the other shapes have at
    // most one line for any wrong answer, kept in wrongWhy. Left out, it stays empty and the
    // checker uses a general line.
    if (shape == Shape::Choose) {
        t.options = in.texts(in.require(m, "options"), lang + ".options");
        if (t.options.size() < 2) in.fail(m, lang + ".options: a choice needs at least two options");
        t.why = in.texts(in.require(m, "why"), lang + ".why");
        if (t.why.size() != t.options.size())
            in.fail(*m.find("why"), lang + ".why has " + std::to_string(t.why.size()) + " lines for " +
                                        std::to_string(t.options.size()) + " options");
    } else if (const YamlNode* w = m.find("why")) {
        t.wrongWhy = in.text(*w, lang + ".why");
    }
    if (const YamlNode* c = m.find("choices")) t.choices = in.texts(*c, lang + ".choices");
    if (const YamlNode* c = m.find("checkHints")) t.checkHints = in.texts(*c, lang + ".checkHints");
    return t;
}

// The shape both languages must share.
void sameShape(const Reader& in, const YamlNode& trNode, const Texts& en, const Texts& tr) {
    auto differ = [&](const char* what, size_t a, size_t b) {
        if (a != b)
            in.fail(trNode, std::string("tr has ") + std::to_string(b) + " " + what + ", en has " +
                                std::to_string(a));
    };
    // Answers, tune values and checks are stored once as indices and used with either language's
    // lists, so a list of another length would pair a text with the wrong item or none.
    differ("options", en.options.size(), tr.options.size());
    differ("why lines", en.why.size(), tr.why.size());
    differ("choices", en.choices.size(), tr.choices.size());
    differ("check hints", en.checkHints.size(), tr.checkHints.size());
    if (en.wrongWhy.empty() != tr.wrongWhy.empty()) in.fail(trNode, "why is given in one language only");
}

size_t blankCount(const Reader& in, const YamlNode& codeNode, const std::string& code) {
    // A set, because the same blank may appear more than once: "a = {0}; b = {1}; c = {0};" has
    // two blanks, not three.
    std::set<int> seen;
    // The search moves on by one character, not past the closing brace, so a blank inside a code
    // block is still found: in "{ {0} }" the outer brace yields " {0", which is skipped, and the
    // next round finds the blank.
    for (size_t i = code.find('{'); i != std::string::npos; i = code.find('{', i + 1)) {
        size_t close = code.find('}', i);
        if (close == std::string::npos) break;
        std::string inside = code.substr(i + 1, close - i - 1);
        // One or two digits between braces count as a blank, so code such as "int n{5};" is read
        // as having blank 5. The length limit also keeps std::stoi in range.
        if (inside.empty() || inside.size() > 2 ||
            !std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;  // a brace of the code itself
        seen.insert(std::stoi(inside));
    }
    // The set holds distinct numbers, so having 0 to size-1 in it means no gap: {0} and {2} have
    // size 2, and 1 is missing.
    for (size_t k = 0; k < seen.size(); ++k)
        if (!seen.contains(static_cast<int>(k)))
            in.fail(codeNode, "the blanks of code must be numbered {0}, {1}, ... without a gap");
    return seen.size();
}

// Serves both a fill exercise and a write exercise's fallback; what is the prefix for messages,
// empty or "fallback.". Unknown keys are the caller's to refuse, and the two languages' texts are
// read elsewhere.
Fill readFill(const Reader& in, const YamlNode& m, const std::string& what) {
    Fill f;
    const YamlNode& code = in.require(m, "code");
    f.code = in.nonEmpty(code, what + "code");
    size_t blanks = blankCount(in, code, f.code);
    if (blanks == 0) in.fail(code, what + "code has no blank {0}");
    const YamlNode& b = in.list(in.require(m, "blanks"), what + "blanks");
    for (const auto& accepted : b.items()) {
        std::vector<std::string> texts = in.values(accepted, what + "blanks");
        if (texts.empty()) in.fail(accepted, what + "blanks: each blank needs an accepted text");
        f.blanks.push_back(std::move(texts));
    }
    if (f.blanks.size() != blanks)
        in.fail(b, what + "blanks lists " + std::to_string(f.blanks.size()) + " blanks, the code has " +
                       std::to_string(blanks));
    if (const YamlNode* c = m.find("chips")) {
        f.chips = in.values(*c, what + "chips");
        // Each blank's first accepted text must be a chip, so that a right choice is on offer for
        // it; the other accepted texts need not be among the chips.
        for (const auto& accepted : f.blanks)
            if (std::find(f.chips.begin(), f.chips.end(), accepted.front()) == f.chips.end())
                in.fail(*c, what + "chips lacks '" + accepted.front() + "', a blank's first accepted text");
    }
    if (const YamlNode* w = m.find("wrong")) {
        for (const auto& fill : in.list(*w, what + "wrong").items()) {
            auto texts = in.values(fill, what + "wrong");
            if (texts.size() != blanks)
                in.fail(fill, what + "wrong: a wrong fill gives one text per blank (" +
                                  std::to_string(blanks) + ")");
            f.wrong.push_back(std::move(texts));
        }
    }
    return f;
}

WriteCheck readCheck(const Reader& in, const YamlNode& m) {
    in.onlyKeys(m, {"nodes", "on", "component", "hook", "bind", "then", "run"}, "check");
    WriteCheck c;
    // Only run is required; the other keys leave their field at its default. nodesLine is the
    // first line of the text itself, so that a fault within it can be reported at its place in the
    // file.
    if (const YamlNode* n = m.find("nodes")) {
        c.nodes = in.text(*n, "check.nodes");
        c.nodesLine = firstLine(*n, in.fileLines);
    }
    if (const YamlNode* n = m.find("on")) c.on = in.text(*n, "check.on");
    if (const YamlNode* n = m.find("component")) c.component = in.text(*n, "check.component");
    if (const YamlNode* n = m.find("hook")) c.hook = in.text(*n, "check.hook");
    if (const YamlNode* n = m.find("bind")) {
        if (!n->isMapping()) in.fail(*n, "check.bind must map fields to node paths");
        for (const auto& [field, path] : n->entries())
            c.bind.emplace_back(field, in.text(path, "check.bind"));
    }
    if (const YamlNode* n = m.find("then")) c.then = in.steps(*n, "check.then");
    c.run = in.steps(in.require(m, "run"), "check.run");
    return c;
}

int expectCount(const WriteCheck& c) {
    int n = 0;
    for (const auto* lines : {&c.then, &c.run})
        for (const StepLine& l : *lines) {
            std::string t = l.text;
            // On a line of blanks find_first_not_of() gives npos, and erase(0, npos) empties the
            // text, so it is simply not counted. Indented expect lines count like the others; the
            // word with no blank after it does not.
            t.erase(0, t.find_first_not_of(" \t"));
            if (t.starts_with("expect ")) ++n;
        }
    return n;
}

// Reads in an order that matters: the id comes first so later messages can name the exercise, then
// the shape, which decides the allowed keys, then the texts, since the shape's own part checks its
// answers against their counts. The first fault throws, so the caller gets a full exercise or
// none.
Exercise readExercise(Reader& in, const YamlNode& entry, std::set<std::string>& ids) {
    Exercise e;
    e.line = entry.line();
    const YamlNode& idNode = in.require(entry, "id");
    e.id = in.r.text(idNode, "id");
    in.at = "exercise " + e.id + ": ";
    if (!validId(e.id)) in.fail(idNode, "the id must be 1 to 40 of a-z, 0-9 and '-'");
    if (!ids.insert(e.id).second) in.fail(idNode, "duplicate id");

    const YamlNode& shapeNode = in.require(entry, "shape");
    if (!shapeFrom(in.text(shapeNode, "shape"), e.shape))
        in.fail(shapeNode, "shape must be choose, fill, order, number, tune or write");
    std::set<std::string> allowed{"id", "lesson", "topic", "shape", "en", "tr"};
    allowed.insert(shapeKeys().at(e.shape).begin(), shapeKeys().at(e.shape).end());
    in.onlyKeys(entry, allowed, std::string("a ") + shapeName(e.shape) + " exercise");

    const YamlNode& lesson = in.require(entry, "lesson");
    e.lesson = in.integer(lesson, "lesson", 0, kPanels - 1);
    if (!isLessonStart(e.lesson))
        in.fail(lesson, "lesson " + std::to_string(e.lesson) + " is no lesson start" +
                            (e.lesson >= kFirstOverview ? " (a section overview is a summary: its section's "
                                                          "lessons carry the exercises)"
                                                        : ""));
    e.topic = in.integer(in.require(entry, "topic"), "topic", 0, topics::skillCount - 1);

    const YamlNode& enNode = in.require(entry, "en");
    const YamlNode& trNode = in.require(entry, "tr");
    e.texts[0] = readTexts(in, enNode, e.shape, "en");
    e.texts[1] = readTexts(in, trNode, e.shape, "tr");
    sameShape(in, trNode, e.texts[0], e.texts[1]);
    const Texts& en = e.texts[0];

    switch (e.shape) {
        case Shape::Choose: {
            if (const YamlNode* b = entry.find("bug")) e.bug = in.r.boolean(*b, in.at + "bug");
            const YamlNode& a = in.require(entry, "answer");
            const long long last = static_cast<long long>(en.options.size()) - 1;
            if (a.isSequence()) {
                for (const auto& item : a.items()) e.answer.push_back(in.integer(item, "answer", 0, last));
            } else {
                e.answer.push_back(in.integer(a, "answer", 0, last));
            }
            // checkChoose() needs the list sorted, for its binary search, and free of repeats, as
            // it compares the size with the number of distinct picks. [2, 0, 2] becomes [0, 2];
            // left with three entries it could never be fully answered.
            std::sort(e.answer.begin(), e.answer.end());
            e.answer.erase(std::unique(e.answer.begin(), e.answer.end()), e.answer.end());
            if (e.answer.empty()) in.fail(a, "answer names no option");
            if (e.answer.size() == en.options.size()) in.fail(a, "every option is right: nothing to choose");
            if (e.bug && e.answer.size() != 1) in.fail(a, "a bug-line question has one wrong line");
            // A wrong option must have its line in both languages, because checkChoose() gives
            // just that line as feedback. A right option's line may be empty, but it must be
            // present, to keep why in step with options.
            for (int l = 0; l < 2; ++l)
                for (size_t k = 0; k < en.options.size(); ++k) {
                    bool right = std::binary_search(e.answer.begin(), e.answer.end(), static_cast<int>(k));
                    if (!right && e.texts[l].why[k].empty())
                        in.fail(l == 0 ? enNode : trNode, std::string(l == 0 ? "en" : "tr") +
                                                              ".why: option " + std::to_string(k) +
                                                              " is wrong and needs its line");
                }
            break;
        }
        case Shape::Fill:
            e.fill = readFill(in, entry, "");
            break;
        case Shape::Order: {
            e.lines = in.texts(in.require(entry, "lines"), "lines");
            if (e.lines.size() < 2) in.fail(*entry.find("lines"), "an order needs at least two lines");
            // The file lists the lines in a right order, so 0..n-1 is the first accepted one and
            // accepted adds others.
            std::vector<int> identity(e.lines.size());
            std::iota(identity.begin(), identity.end(), 0);
            e.orders.push_back(identity);
            if (const YamlNode* a = entry.find("accepted"))
                for (const auto& p : in.list(*a, "accepted").items())
                    e.orders.push_back(in.permutation(p, "accepted", e.lines.size()));
            // Read after accepted, since a listed wrong order is tested against the full set of
            // right ones, the written order included.
            if (const YamlNode* w = entry.find("wrong"))
                for (const auto& p : in.list(*w, "wrong").items()) {
                    e.wrongOrders.push_back(in.permutation(p, "wrong", e.lines.size()));
                    if (std::find(e.orders.begin(), e.orders.end(), e.wrongOrders.back()) != e.orders.end())
                        in.fail(p, "wrong lists an accepted order");
                }
            break;
        }
        case Shape::Number: {
            e.number = in.number(in.require(entry, "answer"), "answer");
            if (const YamlNode* t = entry.find("tolerance")) {
                e.tolerance = in.number(*t, "tolerance");
                if (e.tolerance < 0) in.fail(*t, "tolerance must not be negative");
            }
            if (const YamlNode* w = entry.find("wrong"))
                for (const auto& item : in.list(*w, "wrong").items())
                    e.wrongNumbers.push_back(in.number(item, "wrong"));
            break;
        }
        case Shape::Tune: {
            Tune& t = e.tune;
            t.panel = in.integer(in.require(entry, "panel"), "panel", 0, kPanels - 1);
            const YamlNode& nodes = in.require(entry, "nodes");
            t.nodes = in.text(nodes, "nodes");
            t.nodesLine = firstLine(nodes, in.fileLines);
            const YamlNode& set = in.require(entry, "set");
            in.onlyKeys(set, {"node", "field"}, "set");
            t.setNode = in.nonEmpty(in.require(set, "node"), "set.node");
            t.setField = in.nonEmpty(in.require(set, "field"), "set.field");
            // TuneDemo::play() cuts the text at its first dot into component type and field name,
            // so both halves have to be there.
            if (t.setField.find('.') == std::string::npos)
                in.fail(set, "set.field must be written Component.field");
            if (const YamlNode* r = entry.find("run")) t.run = in.steps(*r, "run");
            // Tested at load, since TuneDemo passes over a step it does not know. The error is
            // thrown directly, not through fail(), because a single step has no node and its line
            // number is in the StepLine.
            for (const StepLine& step : t.run)
                if (!runnableStep(step.text))
                    throw scene::LoadError(in.r.file, step.line,
                                           in.at + "run: the app cannot run the step '" + step.text +
                                               "' (no expect or do in a tune)");
            const YamlNode& goal = in.require(entry, "goal");
            in.onlyKeys(goal, {"node", "value", "min", "max"}, "goal");
            t.goalNode = in.nonEmpty(in.require(goal, "node"), "goal.node");
            t.goalValue = in.nonEmpty(in.require(goal, "value"), "goal.value");
            t.goalMin = in.number(in.require(goal, "min"), "goal.min");
            t.goalMax = in.number(in.require(goal, "max"), "goal.max");
            // Equal ends are allowed: the checker's test includes both, so the goal is then one
            // exact value.
            if (t.goalMin > t.goalMax) in.fail(goal, "goal.min is above goal.max");
            const YamlNode& answer = in.require(entry, "answer");
            if (!answer.isScalar()) in.fail(answer, "answer must be one value");
            t.answer = answer.scalar();
            if (const YamlNode* w = entry.find("wrong")) t.wrong = in.values(*w, "wrong");
            if (const YamlNode* v = entry.find("values")) {
                t.values = in.values(*v, "values");
                // Compared as text, exactly as written, so an answer of 1.0 does not match a value
                // of 1.
                auto named = [&](const std::string& x) {
                    return std::find(t.values.begin(), t.values.end(), x) != t.values.end();
                };
                if (!named(t.answer)) in.fail(answer, "answer must be one of values");
                for (const auto& w : t.wrong)
                    if (!named(w)) in.fail(*entry.find("wrong"), "each wrong value must be one of values");
                // choices label the values by index. Testing en is enough, because sameShape() has
                // already made tr the same length; choices without values are refused below, as
                // they would label nothing.
                if (en.choices.size() != t.values.size())
                    in.fail(enNode, "en.choices must label each of the " + std::to_string(t.values.size()) +
                                        " values");
            } else if (!en.choices.empty()) {
                in.fail(enNode, "choices label values: the exercise has none");
            }
            break;
        }
        case Shape::Write: {
            Write& w = e.write;
            w.line = e.line;
            w.templateCode = in.nonEmpty(in.require(entry, "template"), "template");
            w.reference = in.nonEmpty(in.require(entry, "reference"), "reference");
            if (const YamlNode* wr = entry.find("wrong")) w.wrong = in.texts(*wr, "wrong");
            w.check = readCheck(in, in.require(entry, "check"));
            int expects = expectCount(w.check);
            if (expects == 0) in.fail(*entry.find("check"), "check has no expect line");
            // checkWrite() looks up the hint by the number of the failed expect, so there must be
            // one for each, counted over then and run together: two expects in then and one in run
            // need three hints per language.
            for (int l = 0; l < 2; ++l)
                if (e.texts[l].checkHints.size() != static_cast<size_t>(expects))
                    in.fail(l == 0 ? enNode : trNode, std::string(l == 0 ? "en" : "tr") +
                                                          ".checkHints needs " + std::to_string(expects) +
                                                          " lines, one per expect");
            if (const YamlNode* s = entry.find("starts")) {
                for (const auto& start : in.list(*s, "starts").items()) {
                    if (!start.isMapping()) in.fail(start, "a start maps what to set to its value");
                    std::vector<std::pair<std::string, std::string>> sets;
                    for (const auto& [target, value] : start.entries()) {
                        if (!value.isScalar()) in.fail(value, "a start's value must be a single value");
                        sets.emplace_back(target, value.scalar());
                    }
                    w.starts.push_back(std::move(sets));
                }
            }
            if (w.starts.empty()) w.starts.emplace_back();  // the fixture as it is
            const YamlNode& fb = in.require(entry, "fallback");
            in.onlyKeys(fb, {"code", "blanks", "chips", "wrong", "en", "tr"}, "fallback");
            w.fallback = readFill(in, fb, "fallback.");
            for (int l = 0; l < 2; ++l) {
                const char* lang = l == 0 ? "en" : "tr";
                // Without texts of its own the fallback borrows the exercise's question and hint.
                // wrongWhy then stays empty, so checkFill() answers with its general line naming
                // the blank.
                if (const YamlNode* t = fb.find(lang)) {
                    w.fallback.texts[l] = readTexts(in, *t, Shape::Fill, std::string("fallback.") + lang);
                } else {
                    w.fallback.texts[l].question = e.texts[l].question;
                    w.fallback.texts[l].hint = e.texts[l].hint;
                }
            }
            break;
        }
    }
    return e;
}

}  // namespace

// These names are the spelling used in the exercises file, since shapeFrom() matches against them;
// changing one makes existing entries fail to load.
const char* shapeName(Shape s) {
    switch (s) {
        case Shape::Choose:
            return "choose";
        case Shape::Fill:
            return "fill";
        case Shape::Order:
            return "order";
        case Shape::Number:
            return "number";
        case Shape::Tune:
            return "tune";
        case Shape::Write:
            return "write";
    }
    return "?";
}

std::vector<int> lessonStarts() {
    // The set drops repeats and keeps the panels ascending, which isLessonStart() needs for its
    // binary search. The loop below then keeps a panel only if lessonOf() names it as the start of
    // its own lesson, so an entry in the table is not enough by itself.
    std::set<int> starts(topics::kLessonStarts.begin(), topics::kLessonStarts.end());
    // The tree's own lesson and the two movement lessons that start after the table's shared 230.
    for (int p : {9, 240, 247}) starts.insert(p);
    // The section overview panels (383..392) are summaries, no lessons.
    std::vector<int> out;
    for (int p : starts)
        if (topics::lessonOf(p).first == p && p < kFirstOverview) out.push_back(p);
    return out;
}

bool isLessonStart(int panel) {
    static const std::vector<int> starts = lessonStarts();
    return std::binary_search(starts.begin(), starts.end(), panel);
}

std::vector<int> Exercise::shuffledOrder() const {
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    // A small generator seeded by the id: the same shuffle on every run and every machine.
    uint32_t seed = 2166136261u;
    for (char c : id) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    // A Fisher-Yates shuffle from the back: position i-1 swaps with one of 0..i-1. The low eight
    // bits are dropped because, in a generator of this kind, the low bits repeat after short
    // cycles.
    for (size_t i = order.size(); i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(order[i - 1], order[(seed >> 8) % i]);
    }
    if (std::find(orders.begin(), orders.end(), order) != orders.end() && order.size() > 1)
        std::rotate(order.begin(), order.begin() + 1, order.end());  // never shown solved
    return order;
}

// The pointer leads into exercises, so it is good only while the Course lives and the vector is
// unchanged; the same goes for the lists from ofLesson() and ofTopic(), which keep the file's
// order.
const Exercise* Course::find(const std::string& id) const {
    for (const Exercise& e : exercises)
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<const Exercise*> Course::ofLesson(int lesson) const {
    std::vector<const Exercise*> out;
    for (const Exercise& e : exercises)
        if (e.lesson == lesson) out.push_back(&e);
    return out;
}

std::vector<const Exercise*> Course::ofTopic(int topic) const {
    std::vector<const Exercise*> out;
    for (const Exercise& e : exercises)
        if (e.topic == topic) out.push_back(&e);
    return out;
}

std::shared_ptr<const Course> parseExercises(const std::string& text, const std::string& name) {
    const YamlNode doc = scene::parseYaml(text, name);
    // The empty first entry makes fileLines[n] line n of the file, as firstLine() expects; the
    // loop below appends the real lines after it.
    Reader in{YamlReader{name}, {""}, ""};
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) in.fileLines.push_back(l);
    auto course = std::make_shared<Course>();
    course->file = name;
    if (doc.kind() == YamlNode::Kind::Null) return course;
    if (!doc.isSequence()) in.r.fail(doc, "the exercises must be a list");
    std::set<std::string> ids;
    for (const YamlNode& entry : doc.items()) {
        // Cleared so that a fault found before this entry's id is read does not carry the name of
        // the exercise before it.
        in.at.clear();
        if (!entry.isMapping()) in.r.fail(entry, "an exercise must be a mapping");
        course->exercises.push_back(readExercise(in, entry, ids));
    }
    return course;
}

std::shared_ptr<const Course> loadExercises(const std::string& path) {
    return parseExercises(scene::readInputFile(path, scene::kMaxYamlBytes), path);
}

}  // namespace practice
