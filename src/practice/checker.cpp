// The check of every shape. An answer arrives as texts of any size and bytes: it is measured and checked
// for valid UTF-8 before anything else looks at it, and checked afresh every time (nothing is cached).
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "practice/checks.h"
#include "scene/input_file.h"
#include "scene/numbers.h"
#include "scene/utf8.h"
#include "shell/interface_texts.h"

namespace practice {
namespace {

constexpr double kMaxTuneValue = 1e6;

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// A whole number 0..count-1 written in digits (blanks around allowed); -1 otherwise.
int indexIn(const std::string& text, size_t count) {
    std::string t = trimmed(text);
    // At most six digits keeps std::stoi clear of overflow, and testing each character turns away
    // signs and trailing text that std::stoi would accept. With a count of 4, " 2 " gives 2, while
    // "007" and "4" give -1.
    if (t.empty() || t.size() > 6 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int v = std::stoi(t);
    return static_cast<size_t>(v) < count ? v : -1;
}

// "3.5" and "3,5" alike; false for anything but one number.
bool readNumber(const std::string& text, double& out) {
    std::string t = trimmed(text);
    // One comma and no point is read as a decimal comma, so "1,234" means 1.234, not a thousand.
    // Text with two commas, or a comma and a point, is passed on unchanged for parseDecimal to
    // judge.
    if (std::count(t.begin(), t.end(), ',') == 1 && t.find('.') == std::string::npos)
        std::replace(t.begin(), t.end(), ',', '.');
    return scene::parseDecimal(t, out) && std::isfinite(out);
}

// std::to_string writes six decimals, so 3.5 comes as "3.500000" and is cut to "3.5", and 1000000
// loses its zeros only as far as the point. Without the test for a point the loop would eat the
// zeros of a whole number.
std::string numberText(double v) {
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// The message goes into both problem and why, so a caller that shows just the lines of why still
// shows it.
Verdict refused(std::string problem) {
    Verdict v;
    v.problem = std::move(problem);
    v.why.push_back(v.problem);
    return v;
}

// An answer that could not be judged through no fault of its own.
Verdict unjudged(std::string problem) {
    Verdict v = refused(std::move(problem));
    v.unjudged = true;
    return v;
}

Verdict checkChoose(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                    const Environment& env) {
    const Texts& t = e.text(lang);
    // A set, so naming an option twice counts once; the size comparison below depends on that.
    std::set<int> picked;
    for (const std::string& v : values) {
        int k = indexIn(v, t.options.size());
        if (k < 0) return refused(say(env, lang, "pickOption"));
        picked.insert(k);
    }
    if (picked.empty()) return refused(say(env, lang, "pickOption"));
    Verdict out;
    for (int k : picked)
        if (!std::binary_search(e.answer.begin(), e.answer.end(), k))
            out.why.push_back(t.why[static_cast<size_t>(k)]);
    // Reached with no wrong pick, so the picks are distinct right options and a smaller count
    // means some are missing. With answers 0 and 2, picking 0 alone gets this hint, while 0 and 1
    // gets option 1's own line instead.
    if (out.why.empty() && picked.size() < e.answer.size()) out.why.push_back(say(env, lang, "moreOptions"));
    out.right = out.why.empty();
    return out;
}

Verdict checkFill(const Fill& f, const Texts& t, const std::vector<std::string>& values, Lang lang,
                  const Environment& env) {
    if (values.size() != f.blanks.size())
        return refused(say(env, lang, "fillEvery", {std::to_string(f.blanks.size())}));
    Verdict out;
    for (size_t k = 0; k < values.size(); ++k) {
        // Blanks are cut from both ends of the given and the accepted text; inside, the texts must
        // match exactly, in case and spacing too.
        std::string given = trimmed(values[k]);
        bool accepted = std::any_of(f.blanks[k].begin(), f.blanks[k].end(),
                                    [&](const std::string& a) { return trimmed(a) == given; });
        if (!accepted) {
            out.why.push_back(t.wrongWhy.empty() ? say(env, lang, "wrongBlank", {std::to_string(k + 1)})
                                                 : t.wrongWhy);
            break;  // one line of why
        }
    }
    out.right = out.why.empty();
    return out;
}

Verdict checkOrder(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                   const Environment& env) {
    std::vector<int> order;
    for (const std::string& v : values) {
        int k = indexIn(v, e.lines.size());
        if (k < 0) return refused(say(env, lang, "orderEvery"));
        order.push_back(k);
    }
    // The copy is sorted to find repeats, while order keeps the learner's sequence for the
    // comparison with the accepted ones. For three lines, 0 1 1 and 0 1 are refused as incomplete;
    // 1 0 2 is judged.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (order.size() != e.lines.size() || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return refused(say(env, lang, "orderEvery"));
    Verdict out;
    out.right = std::find(e.orders.begin(), e.orders.end(), order) != e.orders.end();
    if (!out.right)
        out.why.push_back(e.text(lang).wrongWhy.empty() ? say(env, lang, "wrongOrder")
                                                        : e.text(lang).wrongWhy);
    return out;
}

Verdict checkNumber(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                    const Environment& env) {
    double v = 0;
    if (values.size() != 1 || !readNumber(values[0], v)) return refused(say(env, lang, "typeNumber"));
    Verdict out;
    // A little slack beyond the tolerance for the binary form of decimals ("0.1" + tolerance 0.05).
    out.right = std::fabs(v - e.number) <= e.tolerance + 1e-9 * std::max(1.0, std::fabs(e.number));
    if (!out.right)
        out.why.push_back(e.text(lang).wrongWhy.empty() ? say(env, lang, "wrongNumber")
                                                        : e.text(lang).wrongWhy);
    return out;
}

Verdict checkTune(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                  const Environment& env) {
    const Tune& t = e.tune;
    if (values.size() != 1) return refused(say(env, lang, "typeNumber"));
    std::string value;
    // With a fixed list of values the answer is an index into it, not the value itself: "1" picks
    // the second entry, whose text goes to the demo as the file writes it.
    if (!t.values.empty()) {
        int k = indexIn(values[0], t.values.size());
        if (k < 0) return refused(say(env, lang, "pickOption"));
        value = t.values[static_cast<size_t>(k)];
    } else {
        double v = 0;
        if (!readNumber(values[0], v)) return refused(say(env, lang, "typeNumber"));
        // A demo's physics is made for sizes a scene has: a value far beyond them proves nothing and could
        // push the physics past what it can compute.
        if (std::fabs(v) > kMaxTuneValue)
            return refused(
                say(env, lang, "tuneRange", {numberText(-kMaxTuneValue), numberText(kMaxTuneValue)}));
        // The demo gets the number rewritten, not the learner's text, so "3,5" reaches it as
        // "3.5". Anything past six decimals is rounded away here.
        value = numberText(v);
    }
    TuneRun run = runTune(t, value, env, e.id);
    if (!run.ran) return unjudged(say(env, lang, "demoFailed", {run.error}));
    Verdict out;
    out.right = run.reached >= t.goalMin && run.reached <= t.goalMax;
    if (!out.right) {
        out.why.push_back(
            say(env, lang, "goalMissed",
                {t.goalValue, numberText(run.reached), numberText(t.goalMin), numberText(t.goalMax)}));
        if (!e.text(lang).wrongWhy.empty()) out.why.push_back(e.text(lang).wrongWhy);
    }
    return out;
}

Verdict checkWrite(const Exercise& e, const std::string& code, Lang lang, const Environment& env,
                   const std::string& compiler, const std::string& header, const std::atomic<bool>& stop) {
    WriteRun run = runWrite(e.write, code, env, compiler, header, &stop);
    switch (run.kind) {
        case WriteRun::Kind::CompileError:
            if (run.line == 0) return refused(say(env, lang, "compileErrorCheck", {run.message}));
            if (run.line < 0) return refused(say(env, lang, "compileErrorAny", {run.message}));
            return refused(say(env, lang, "compileError", {std::to_string(run.line), run.message}));
        case WriteRun::Kind::Crashed:
            return refused(say(env, lang, "crash." + run.message));
        case WriteRun::Kind::TimedOut:
            return refused(say(env, lang, "timedOut"));
        case WriteRun::Kind::OutOfMemory:
            return refused(say(env, lang, "outOfMemory"));
        // Reported and Failed say something about the run, not about the answer, so they are
        // unjudged; the failures above count against the code.
        case WriteRun::Kind::Reported:
            return unjudged(say(env, lang, "sanitizerReport", {run.message}));
        case WriteRun::Kind::Failed:
            return unjudged(say(env, lang, "couldNotRun", {run.message}));
        case WriteRun::Kind::Ran:
            break;
    }
    Verdict out;
    const auto& hints = e.text(lang).checkHints;
    std::set<int> told;
    // One check can fail from several starts, yet its hint is told once: failures (0, 1), (1, 1)
    // and (1, 2) give the hints of checks 1 and 2. The start index itself is not used.
    for (auto [start, check] : run.failures) {
        if (!told.insert(check).second) continue;
        if (check >= 0 && static_cast<size_t>(check) < hints.size()) {
            out.why.push_back(hints[static_cast<size_t>(check)]);
        } else if (check == WriteRun::kSampleGone) {
            out.why.push_back(say(env, lang, "sampleGone"));
        } else {
            out.why.push_back(say(env, lang, "checkFailed"));
        }
    }
    // A run that checked nothing proves nothing (the check's lines never ran).
    if (run.failures.empty() && run.claims == 0) out.why.push_back(say(env, lang, "checkFailed"));
    out.right = out.why.empty();
    return out;
}

}  // namespace

std::string say(const Environment& env, Lang lang, const std::string& key,
                const std::vector<std::string>& values) {
    const std::string full = "practice." + key;
    const std::string* text = env.texts ? env.texts->find(full, static_cast<int>(lang)) : nullptr;
    return shell::fillIn(text ? *text : full, values);
}

BuildSetup readBuildSetup(const std::string& path) {
    BuildSetup setup;
    std::string text;
    try {
        text = scene::readInputFile(path, 64 * 1024);
    } catch (const std::exception&) {
        return setup;  // no build tree beside the program
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=' only, so "flags=-std=c++20 -O1" keeps the '=' inside its value.
        // Lines without one and keys not listed below are passed over.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "runner")
            setup.runner = value;
        else if (key == "source")
            setup.sourceDir = value;
        else if (key == "compiler")
            setup.compiler = value;
        else if (key == "header")
            setup.headerAhead = value;
        else if (key == "headerCompiler")
            setup.headerAheadCompiler = value;
        else if (key == "flags") {
            // Flags are split at white space with no quoting, so one flag cannot contain a blank;
            // a second flags line adds to the first, whereas the other keys keep the last value.
            std::istringstream in(value);
            for (std::string f; in >> f;) setup.compilerFlags.push_back(f);
        }
    }
    return setup;
}

Checker::Checker(Environment env) : env_(std::move(env)) {}
Checker::~Checker() {
    removeDir(headerDir_);
}

// Nothing here sets the flag back, so after stop() this checker's write runs end early and come
// back as unjudged.
void Checker::stop() const {
    stopping_ = true;
}

void Checker::prepareWrite() const {
    if (prepared_ || !canWrite()) return;
    // Set before the build, so it is tried once: if it fails, header_ is empty and answers are
    // compiled without a header built ahead.
    prepared_ = true;
    header_ = buildHeader(env_, compilerFound_, headerDir_);
}

bool Checker::canWrite() const {
    // A negative state means the search has not run yet; 0 and 1 keep its result, so later calls
    // skip findCompiler(). The search is made only when writing is enabled and both the source
    // directory and the runner are known.
    if (writeState_ < 0) {
        compilerFound_.clear();
#ifndef __EMSCRIPTEN__
        if (env_.writeEnabled && !env_.sourceDir.empty() && !env_.runner.empty())
            compilerFound_ = findCompiler(env_.compiler);
#endif
        writeState_ = compilerFound_.empty() ? 0 : 1;
    }
    return writeState_ == 1;
}

Verdict Checker::check(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                       Form form) const {
    if (values.size() > kMaxAnswerValues) return refused(say(env_, lang, "tooMany"));
    // A write exercise's fallback is a set of short blanks, so it gets the small cap; only the
    // learner's own code gets the large one.
    const bool code = e.shape == Shape::Write && form == Form::Own;
    const size_t cap = code ? kMaxCodeBytes : kMaxValueBytes;
    for (const std::string& v : values) {
        if (v.size() > cap) return refused(say(env_, lang, "tooLong", {std::to_string(cap)}));
        // A zero byte is valid UTF-8, so it needs its own test.
        if (scene::firstInvalidUtf8(v) != std::string::npos || v.find('\0') != std::string::npos)
            return refused(say(env_, lang, "notText"));
    }
    // The fallback is judged as a fill exercise with its own texts, before the switch, so it works
    // without a compiler.
    if (form == Form::Fallback) {
        if (e.shape != Shape::Write) return unjudged(say(env_, lang, "noFallback"));
        return checkFill(e.write.fallback, e.write.fallback.texts[static_cast<int>(lang)], values, lang,
                         env_);
    }
    switch (e.shape) {
        case Shape::Choose:
            return checkChoose(e, values, lang, env_);
        case Shape::Fill:
            return checkFill(e.fill, e.text(lang), values, lang, env_);
        case Shape::Order:
            return checkOrder(e, values, lang, env_);
        case Shape::Number:
            return checkNumber(e, values, lang, env_);
        case Shape::Tune:
            return checkTune(e, values, lang, env_);
        case Shape::Write:
            // canWrite() comes first because it is what fills compilerFound_; prepareWrite() then
            // builds the header, so the first write answer pays for that unless the caller
            // prepared earlier.
            if (!canWrite()) return unjudged(say(env_, lang, "noCompiler"));
            if (values.size() != 1) return refused(say(env_, lang, "oneCode"));
            prepareWrite();
            return checkWrite(e, values[0], lang, env_, compilerFound_, header_, stopping_);
    }
    return refused("?");
}

}  // namespace practice
