#include "practice/PracticeMarks.h"

#include "dialogue/newPanelController.h"
#include "practice/ExerciseScreen.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"
#include "topics/indexSetET.h"
#include "topics/lessons.h"

namespace practice {
namespace {

constexpr scene::Color kMastered{255, 196, 40, 255};
constexpr float kMark = 28;
constexpr const char* kMarkName = "Mastered";

std::string interfaceLine(scene::Engine& engine, const std::string& key, const std::vector<std::string>& v) {
    auto t = shell::interfaceText(engine, key);
    return shell::fillIn(t ? *t : key, v);
}

void setLabelOf(scene::Node* n, const std::string& text) {
    if (n && n->label) n->label->setText(text);
}

// Whether a lesson, or a section overview (a summary, with no exercises of its own), starts at `panel`.
bool beginsLesson(int panel) {
    return topics::lessonOf(panel).first == panel;
}

bool passed(const Session& s, const Exercise& e) {
    Result r = s.result(e);
    return r == Result::Passed || r == Result::PassedWithHelp;
}

}  // namespace

// ---- the offer after a lesson and at break points ----

void PracticeOffer::onLateFrame() {
    int now = aktifSahneIndexi;
    if (now == seen_) return;
    int before = seen_;
    seen_ = now;
    scene::Node* c = card.get();
    if (!c || before < 0) return;
    check(before, now);
    prepareNext(now);
}

std::optional<PracticeOffer::Offer> PracticeOffer::offerAt(int before, int now) {
    // Stepping forward from a lesson's last panel into the next lesson, or from the quest line's last panel
    // into the section overviews that follow the course: that lesson's exercises. The course file is read
    // at the first such step (or the first break point), not at start.
    if (now == before + 1 && beginsLesson(now)) {
        Service* service = serviceOf(engine());
        int finished = topics::lessonOf(before).first;
        int open = 0;
        if (service)
            for (const Exercise* e : service->course().ofLesson(finished))
                if (!passed(service->session(), *e)) ++open;
        if (open > 0)
            return Offer{finished, interfaceLine(engine(), "exercise.offerLesson", {std::to_string(open)}),
                         "exercise.practice"};
    }
    // A break point with exercises due: the review.
    scene::Node* panels = dialogue.get();
    scene::Node* panel = panels ? panels->child(static_cast<size_t>(now)) : nullptr;
    if (panel && panel->tag() == "breakPoint") {
        Service* service = serviceOf(engine());
        size_t due = service ? service->session().due().size() : 0;
        if (due > 0)
            return Offer{-1, interfaceLine(engine(), "exercise.offerReview", {std::to_string(due)}),
                         "exercise.review"};
    }
    return std::nullopt;
}

void PracticeOffer::prepareNext(int now) {
    // The offer the next step forward would make, laid out ahead so that showing it lays nothing out.
    scene::Node* c = card.get();
    scene::Node* panels = dialogue.get();
    scene::Node* next = panels ? panels->child(static_cast<size_t>(now + 1)) : nullptr;
    if (!c || !next || !(beginsLesson(now + 1) || next->tag() == "breakPoint")) return;
    std::optional<Offer> o = offerAt(now, now + 1);
    if (!o) return;
    for (auto [name, line] : {std::pair<const char*, std::string>{"Text", o->line},
                              {"Go", interfaceLine(engine(), o->go, {})},
                              {"Later", interfaceLine(engine(), "exercise.later", {})}})
        if (scene::Node* label = c->childNamed(name)) engine().setTextAhead(*label, line);
}

void PracticeOffer::check(int before, int now) {
    scene::Node* c = card.get();
    c->setActive(false);
    scene::Node* s = screen.get();
    if (s && s->activeInHierarchy()) return;
    if (std::optional<Offer> o = offerAt(before, now)) {
        lesson_ = o->lesson;
        offer(o->line, o->go);
    }
}

void PracticeOffer::offer(const std::string& line, const std::string& go) {
    scene::Node* c = card.get();
    if (!c) return;
    c->setActive(true);
    setLabelOf(c->childNamed("Text"), line);
    setLabelOf(c->childNamed("Go"), interfaceLine(engine(), go, {}));
    setLabelOf(c->childNamed("Later"), interfaceLine(engine(), "exercise.later", {}));
}

void PracticeOffer::accept() {
    dismiss();
    scene::Node* s = screen.get();
    auto* exercises = s ? s->component<ExerciseScreen>() : nullptr;
    if (!exercises) return;
    if (lesson_ >= 0)
        exercises->openLesson(lesson_);
    else
        exercises->openReview();
}

void PracticeOffer::dismiss() {
    if (scene::Node* c = card.get()) c->setActive(false);
}

// ---- the tree's mastery marks ----

void MasteryMarks::onEnable() {
    refresh();
}

void MasteryMarks::refresh() {
    // The tree is shown and hidden once while the scene is made: the course file is not read for that.
    if (engine().frameCount() == 0) return;
    Service* service = serviceOf(engine());
    auto* tree = node().component<topics::indexSetET>();
    if (!service || !tree) return;
    for (size_t k = 0; k < tree->skillz.size(); ++k) {
        scene::Node* tile = tree->skillz[k].get();
        if (!tile) continue;
        bool mastered = service->session().mastered(static_cast<int>(k));
        scene::Node* mark = tile->childNamed(kMarkName);
        if (!mark && !mastered) continue;
        if (!mark) {
            // Top left of the tile, opposite the learned marker, in gold.
            mark = &tile->addChild(scene().makeNode(kMarkName));
            mark->setRect({tile->rect().x + 6, tile->rect().y + 6, kMark, kMark});
            mark->image.emplace();
            mark->image->sprite = sprite;
            mark->image->color = kMastered;
        }
        mark->setActive(mastered);
    }
}

// ---- the detail panel's practice line ----

namespace {

// What the detail panel's practice line says of a topic whose exercises are `of`, `passedCount` of them
// passed.
std::string topicLine(scene::Engine& engine, Service& service, int topic,
                      const std::vector<const Exercise*>& of, int passedCount) {
    if (of.empty()) return "";
    if (service.session().mastered(topic)) return interfaceLine(engine, "exercise.topicMastered", {});
    return interfaceLine(engine, "exercise.topicLine",
                         {std::to_string(passedCount), std::to_string(of.size())});
}

int passedOf(Service& service, const std::vector<const Exercise*>& of) {
    int count = 0;
    for (const Exercise* e : of)
        if (passed(service.session(), *e)) ++count;
    return count;
}

}  // namespace

void TopicPractice::onFrame() {
    Service* service = serviceOf(engine());
    scene::Node* line = node().childNamed("Practice");
    if (!service || !line) return;
    int topic = progress::Progress(engine()).selectedTopic();
    std::vector<const Exercise*> of = service->course().ofTopic(topic);
    int passedCount = passedOf(*service, of);
    if (topic == shown_ && passedCount == results_) return;
    shown_ = topic;
    results_ = passedCount;
    setLabelOf(line, topicLine(engine(), *service, topic, of, passedCount));
}

void TopicPractice::showAhead(int topic) {
    Service* service = serviceOf(engine());
    scene::Node* line = node().childNamed("Practice");
    if (!service || !line || !line->label) return;
    std::vector<const Exercise*> of = service->course().ofTopic(topic);
    engine().setTextAhead(*line, topicLine(engine(), *service, topic, of, passedOf(*service, of)));
}

// ---- the profile's streak and section lines ----

void ProfilePractice::onLateFrame() {
    // Not in the first seconds of a launch: the course file is then read beside the frames.
    if (engine().frameCount() < kFirstFrame) return;
    Service* service = serviceAhead(engine());
    const topics::Catalogue* catalogue = engine().service<const topics::Catalogue>();
    scene::RichLabel* label = lines.get();
    if (!service || !catalogue || !label) return;
    int language = progress::Progress(engine()).language(), day = service->session().today();
    int answers = service->session().recorded();
    if (answers == answers_ && day == day_ && language == language_) return;
    answers_ = answers, day_ = day, language_ = language;
    bool turkish = language == 1;
    std::string out =
        interfaceLine(engine(), "exercise.streak", {std::to_string(service->session().streak())});
    out += "\n" + interfaceLine(engine(), "exercise.sections", {});
    std::string row;
    for (const SectionLine& s : service->session().sections(*catalogue)) {
        if (s.section < 0 || static_cast<size_t>(s.section) >= catalogue->topics.size() || s.total == 0)
            continue;
        const topics::Topic& t = catalogue->topics[static_cast<size_t>(s.section)];
        row +=
            (row.empty() ? "" : "   ") +
            interfaceLine(engine(), "exercise.sectionLine",
                          {turkish ? t.nameTr : t.nameEn, std::to_string(s.passed), std::to_string(s.total)});
    }
    label->setText(out + "\n" + row);
}

}  // namespace practice
