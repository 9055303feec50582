// The driver's practice commands: list, show, answer and review exercises, in the stored language.
//
//   exercises [LESSON]    the exercises (of one lesson), with each one's result, review box and due day
//   exercise ID           what the screen shows of it: question, options, chips, lines (shuffled), ...
//   answer ID VALUE...    checks and records an answer (a write exercise takes its fill form where no
//                         compiler is found); prints right/wrong, why, the hint and the answer when shown
//   checking [wait]       the write answer the exercise screen sent, while it is checked off the frame's
//                         thread; with `wait`, waits for its result (and a frame to show it) first
//   review                the exercises due today
//   today YYYY-MM-DD      the day the practice takes for today (`today system`: the clock's again)
//   practice              the streak, the mastered topics and the practice line of each section
#include <algorithm>

#include "app/app.h"
#include "app/driver.h"
#include "practice/practice.h"
#include "progress/progress.h"
#include "scene/json.h"
#include "scene/load_error.h"
#include "topics/catalogue.h"

namespace app {
namespace {

std::string error(const std::string& what) {
    return scene::JsonObject().str("error", what).done();
}

scene::JsonArray texts(const std::vector<std::string>& list) {
    scene::JsonArray a;
    for (const auto& s : list) a.str(s);
    return a;
}

practice::Lang language(App& app) {
    return progress::Progress(app.engine()).language() == 1 ? practice::Lang::Tr : practice::Lang::En;
}

std::string listed(practice::Service& p, const std::vector<std::string>& t) {
    int lesson = -1;
    if (t.size() == 2) {
        try {
            lesson = std::stoi(t[1]);
        } catch (const std::exception&) {
            return error("usage: exercises [LESSON]");
        }
    } else if (t.size() > 2) {
        return error("usage: exercises [LESSON]");
    }
    scene::JsonArray list;
    for (const auto& e : p.course().exercises) {
        if (lesson >= 0 && e.lesson != lesson) continue;
        practice::Session& s = p.session();
        scene::JsonObject o;
        o.str("id", e.id)
            .num("lesson", e.lesson)
            .num("topic", e.topic)
            .str("shape", practice::shapeName(e.shape));
        o.str("result", practice::resultName(s.result(e))).num("box", s.box(e));
        if (s.box(e) > 0) o.str("due", practice::formatDate(s.dueDay(e)));
        list.raw(o.done());
    }
    return scene::JsonObject().raw("exercises", list.done()).done();
}

std::string shown(practice::Service& p, const practice::Exercise& e, practice::Lang lang) {
    const practice::Texts& t = e.text(lang);
    scene::JsonObject o;
    o.str("id", e.id).str("shape", practice::shapeName(e.shape)).str("question", t.question);
    switch (e.shape) {
        case practice::Shape::Choose:
            o.raw("options", texts(t.options).done()).boolean("bug", e.bug);
            break;
        case practice::Shape::Fill:
            o.str("code", e.fill.code).raw("chips", texts(e.fill.chips).done());
            break;
        case practice::Shape::Order: {
            scene::JsonArray lines, order;
            for (int k : e.shuffledOrder()) {
                lines.str(e.lines[static_cast<size_t>(k)]);
                order.num(k);
            }
            o.raw("lines", lines.done()).raw("indexes", order.done());
            break;
        }
        case practice::Shape::Number:
            break;
        case practice::Shape::Tune:
            o.num("panel", e.tune.panel);
            if (!t.choices.empty()) o.raw("choices", texts(t.choices).done());
            break;
        case practice::Shape::Write:
            if (p.checker().canWrite()) {
                o.str("template", e.write.templateCode);
            } else {
                const practice::Fill& f = e.write.fallback;
                o.str("form", "fill").str("question", f.texts[static_cast<int>(lang)].question);
                o.str("code", f.code).raw("chips", texts(f.chips).done());
            }
            break;
    }
    return scene::JsonObject().raw("exercise", o.done()).done();
}

// Longer than any check may take: the compile's limit and the run's.
constexpr double kLongestCheck = 90;

std::string feedbackJson(const practice::Exercise& e, const practice::Feedback& f,
                         practice::Checker::Form form) {
    using Form = practice::Checker::Form;
    scene::JsonObject o;
    o.str("id", e.id).boolean("right", f.right).raw("why", texts(f.verdict.why).done());
    if (!f.verdict.problem.empty()) o.str("problem", f.verdict.problem);
    if (!f.hint.empty()) o.str("hint", f.hint);
    if (!f.answer.empty()) o.str("answer", f.answer);
    o.str("result", practice::resultName(f.result)).num("wrongTries", f.wrongTries);
    if (form == Form::Fallback) o.str("form", "fill");
    return o.done();
}

std::string answered(practice::Service& p, const practice::Exercise& e,
                     const std::vector<std::string>& values, practice::Lang lang) {
    using Form = practice::Checker::Form;
    const Form form =
        e.shape == practice::Shape::Write && !p.checker().canWrite() ? Form::Fallback : Form::Own;
    // The checker takes one thread at a time: a write answer the screen sent is waited for (and recorded)
    // first.
    if (e.shape == practice::Shape::Write && p.running() && !p.wait(kLongestCheck))
        return error("the screen's check is still running");
    practice::Feedback f = p.session().answer(e, values, lang, form);
    return scene::JsonObject().raw("answer", feedbackJson(e, f, form)).done();
}

std::string checking(App& app, practice::Service& p, const std::vector<std::string>& t) {
    if (t.size() > 2 || (t.size() == 2 && t[1] != "wait")) return error("usage: checking [wait]");
    if (t.size() == 2) {
        p.wait(kLongestCheck);
        app.frame();  // the screen takes the result
    }
    scene::JsonObject o;
    o.boolean("running", p.running());
    if (const practice::PendingCheck* pending = p.pending()) o.str("id", pending->exercise->id);
    if (const auto& last = p.lastSettled(); last && !p.running())
        o.raw("answer", feedbackJson(*last->check.exercise, last->feedback, last->check.form));
    return scene::JsonObject().raw("checking", o.done()).done();
}

std::string summary(App& app, practice::Service& p) {
    practice::Session& s = p.session();
    scene::JsonArray mastered, sections;
    for (int t = 0; t < topics::skillCount; ++t)
        if (s.mastered(t)) mastered.num(t);
    if (const auto* catalogue = app.engine().service<const topics::Catalogue>())
        for (const auto& line : s.sections(*catalogue))
            sections.raw(scene::JsonObject()
                             .num("section", line.section)
                             .num("passed", line.passed)
                             .num("total", line.total)
                             .done());
    return scene::JsonObject()
        .raw("practice", scene::JsonObject()
                             .num("streak", s.streak())
                             .raw("mastered", mastered.done())
                             .raw("sections", sections.done())
                             .done())
        .done();
}

}  // namespace

std::optional<std::string> practiceCommand(App& app, const std::vector<std::string>& t) {
    static const char* const commands[] = {"exercises", "exercise", "answer",  "checking",
                                           "review",    "today",    "practice"};
    if (t.empty() ||
        std::none_of(std::begin(commands), std::end(commands), [&](const char* c) { return t[0] == c; }))
        return std::nullopt;
    practice::Service* p = nullptr;
    try {
        p = practice::serviceOf(app.engine());
    } catch (const scene::LoadError& e) {
        return error(e.what());
    }
    if (!p) return error("practice is not available");
    const std::string& verb = t[0];
    if (verb == "exercises") return listed(*p, t);
    if (verb == "exercise" || verb == "answer") {
        if (t.size() < 2 || (verb == "exercise" && t.size() != 2)) return error("usage: " + verb + " ID ...");
        const practice::Exercise* e = p->course().find(t[1]);
        if (!e) return error("no exercise '" + t[1] + "'");
        if (verb == "exercise") return shown(*p, *e, language(app));
        return answered(*p, *e, std::vector<std::string>(t.begin() + 2, t.end()), language(app));
    }
    if (verb == "checking") return checking(app, *p, t);
    if (verb == "review") {
        scene::JsonArray due;
        for (const practice::Exercise* e : p->session().due()) due.str(e->id);
        return scene::JsonObject()
            .str("today", practice::formatDate(p->session().today()))
            .raw("due", due.done())
            .done();
    }
    if (verb == "today") {
        int day = -1;
        if (t.size() != 2 || (t[1] != "system" && !practice::parseDate(t[1], day)))
            return error("usage: today YYYY-MM-DD | today system");
        p->setToday(day);
        return scene::JsonObject().str("today", practice::formatDate(p->session().today())).done();
    }
    return summary(app, *p);
}

}  // namespace app
