/*
 * Runs a queue of exercises one at a time on a single set of named child nodes that the shapes
 * share. An opener fills the queue and show() lays the screen out for the current entry; taps,
 * chips, typing and the slider then change the picks, the blanks or the field, and refresh()
 * redraws from them. check() gathers the answer and sends it through submit(), except for written
 * code, which is checked in the background and picked up by onLateFrame(). Both ways end in
 * showFeedback(), which decides whether Check turns into Next. The draft has to be kept before the
 * queue or the position in it changes.
 */
#include "practice/ExerciseScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogue/newPanelController.h"
#include "practice/TuneDemo.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/numbers.h"
#include "scene/speech.h"
#include "shell/accessibility.h"
#include "shell/interface_texts.h"

namespace practice {
namespace {

constexpr scene::Color kPlain{56, 80, 130, 255};
constexpr scene::Color kPicked{190, 130, 30, 255};
constexpr scene::Color kRight{30, 120, 80, 255};
constexpr scene::Color kWrong{150, 50, 50, 255};
// The most exercises openReview() queues when the session reports nothing due.
constexpr size_t kReviewBatch = 5;
// Where the option rows go on the 1920x1080 canvas: the left column, under the question and the code.
constexpr float kRowsLeft = 72, kRowsTop = 440, kRowWidth = 1160, kRowHeight = 96, kRowStep = 104,
                kRowGap = 16;  // exercises offered at once when nothing is due

// Option and chip nodes are found by name, counted from 0 ("Option0", "Chip0"); setButton()
// recognises them by the same prefixes.
std::string optionName(int k) {
    return "Option" + std::to_string(k);
}
std::string chipName(int k) {
    return "Chip" + std::to_string(k);
}

// The fill code with its blanks shown: the text in a blank, or a gap.
std::string withBlanks(const std::string& code, const std::vector<std::string>& blanks) {
    // With blanks "3" and "", the code "a = {0} + {1}" becomes "a = [3] + [____]". The search goes
    // on behind the inserted text, so a blank whose own text holds its mark cannot make the loop
    // endless.
    std::string out = code;
    for (size_t i = 0; i < blanks.size(); ++i) {
        std::string mark = "{" + std::to_string(i) + "}";
        std::string shown = "[" + (blanks[i].empty() ? std::string("____") : blanks[i]) + "]";
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + shown.size()))
            out.replace(at, mark.size(), shown);
    }
    return out;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

// Language 1 is Turkish; any other stored value reads as English.
Lang languageOf(scene::Engine& engine) {
    return progress::Progress(engine).language() == 1 ? Lang::Tr : Lang::En;
}

// Null when the Demo node or its component is absent, so callers test it before use.
TuneDemo* ExerciseScreen::tuneDemo() const {
    scene::Node* n = part("Demo");
    return n ? n->component<TuneDemo>() : nullptr;
}

// Looked up by name at each call, and may be null: a layout that lacks a part loses that part's
// function, not the whole screen.
scene::Node* ExerciseScreen::part(const std::string& name) const {
    return node().childNamed(name);
}

void ExerciseScreen::setLabel(const std::string& name, const std::string& value) {
    scene::Node* n = part(name);
    if (n && n->label) n->label->setText(value);
}

// Options and chips also go back to the plain colour here, shown or not, so a picked, right or
// wrong colour does not carry over to the next exercise. Other buttons keep theirs.
void ExerciseScreen::setButton(const std::string& name, const std::string& caption, bool shown) {
    scene::Node* n = part(name);
    if (!n) return;
    n->setActive(shown);
    if (n->label) n->label->setText(caption);
    if (n->image && (name.rfind("Option", 0) == 0 || name.rfind("Chip", 0) == 0)) n->image->color = kPlain;
}

// A key without a text shows as the key itself.
std::string ExerciseScreen::text(const std::string& key, const std::vector<std::string>& values) const {
    auto t = shell::interfaceText(engine(), key);
    return shell::fillIn(t ? *t : key, values);
}

// Null when the queue is empty or has been worked through. That is the end state: check(), skip()
// and the taps then do nothing.
const Exercise* ExerciseScreen::current() const {
    return at_ < queue_.size() ? queue_[at_] : nullptr;
}

std::string ExerciseScreen::shownId() const {
    const Exercise* e = current();
    return e ? e->id : "";
}

// The reference must be asked for in the form on show, as a fallback has other blanks to fill than
// the code exercise it stands in for.
std::vector<std::string> ExerciseScreen::reference() const {
    const Exercise* e = current();
    if (!e) return {};
    return Session::reference(*e, fallback_ ? Checker::Form::Fallback : Checker::Form::Own);
}

// The fallback texts are indexed by the number of the Lang value, so the order of that enum
// matters here.
const Texts& ExerciseScreen::textsOf(const Exercise& e) const {
    Lang lang = languageOf(engine());
    if (fallback_) return e.write.fallback.texts[static_cast<int>(lang)];
    return e.text(lang);
}

void ExerciseScreen::openLesson(int lesson) {
    Service* service = serviceOf(engine());
    if (!service) return;
    open(service->course().ofLesson(lesson), false);
}

void ExerciseScreen::openReview() {
    Service* service = serviceOf(engine());
    if (!service) return;
    std::vector<const Exercise*> queue = service->session().due();
    if (queue.empty()) {
        // Nothing due: what the learner has reached and not yet passed.
        for (const Exercise& e : service->course().exercises) {
            // Passes over entries instead of stopping, so the course's exercises need not be
            // sorted by lesson.
            if (e.lesson > aktifSahneIndexi || queue.size() >= kReviewBatch) continue;
            Result r = service->session().result(e);
            // The queue holds plain pointers and owns nothing: the course's exercises must stay
            // where they are while the screen is in use.
            if (r != Result::Passed && r != Result::PassedWithHelp) queue.push_back(&e);
        }
    }
    open(std::move(queue), true);
}

// Replaces whatever was open. waiting_ is not reset, so show() can take up a check that was sent
// before and belongs to an exercise opened again.
void ExerciseScreen::open(std::vector<const Exercise*> queue, bool review) {
    keepDraft();  // of the exercise shown until now, if any
    queue_ = std::move(queue);
    at_ = 0;
    review_ = review;
    rightCount_ = 0;
    node().setActive(true);
    show();
}

// The draft goes first, since keepDraft() finds its exercise through the queue that is cleared
// next.
void ExerciseScreen::close() {
    keepDraft();
    queue_.clear();
    at_ = 0;
    node().setActive(false);
}

// Resets the state of one exercise and sets up each part for its shape, hiding those it does not
// use. It runs again from the start whenever the queue or the position changes.
void ExerciseScreen::show() {
    const Exercise* e = current();
    if (!e) {
        showEnd();
        return;
    }
    Service* service = serviceOf(engine());
    // A write exercise becomes a fill exercise when there is no service or its checker cannot
    // build code. Its shape still says Write, so the code below tests fallback_ along with the
    // shape. This must be settled before textsOf(), which depends on it.
    fallback_ = e->shape == Shape::Write && !(service && service->checker().canWrite());
    done_ = false;
    picked_.clear();
    blanks_.clear();
    shuffled_.clear();
    const Texts& t = textsOf(*e);

    // at_ counts from 0 and the title from 1: at_ 1 in a queue of 5 gives 2 and 5.
    setLabel("Title", text(review_ ? "exercise.reviewTitle" : "exercise.title",
                           {std::to_string(at_ + 1), std::to_string(queue_.size())}));
    // A fallback without a question of its own shows that of the exercise.
    setLabel("Question",
             fallback_ && t.question.empty() ? e->text(languageOf(engine())).question : t.question);
    setLabel("Feedback", "");
    setLabel("Hint", "");
    setLabel("Code", "");

    // Which rows the shape uses, and what they say.
    std::vector<std::string> rows;
    if (e->shape == Shape::Choose) rows = t.options;
    if (e->shape == Shape::Tune && !e->tune.values.empty()) rows = t.choices;
    if (e->shape == Shape::Order) {
        shuffled_ = e->shuffledOrder();
        for (int i : shuffled_) rows.push_back(e->lines[static_cast<size_t>(i)]);
    }
    // Up to four rows take the whole left column, so that a line of code keeps a readable size; more go
    // in two columns of four.
    bool oneColumn = rows.size() <= kOptions / 2;
    for (int k = 0; k < kOptions; ++k) {
        setButton(optionName(k), k < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(k)] : "",
                  k < static_cast<int>(rows.size()));
        if (scene::Node* n = part(optionName(k))) {
            // With six rows, row 5 falls in column 1, second place: width (1160 - 16) / 2 = 572,
            // left 72 + 588 = 660, top 440 + 104 = 544. In the one-column layout the rows past the
            // fourth get the places of the first ones again, which does no harm as they are
            // hidden.
            float column = oneColumn ? 0 : static_cast<float>(k / (kOptions / 2));
            float width = oneColumn ? kRowWidth : (kRowWidth - kRowGap) / 2;
            n->setRect({kRowsLeft + column * (width + kRowGap), kRowsTop + (k % (kOptions / 2)) * kRowStep,
                        width, kRowHeight});
        }
    }

    bool fill = e->shape == Shape::Fill || fallback_;
    std::vector<std::string> chips;
    if (fill) {
        const Fill& f = fillOf(*e);
        chips = f.chips;
        // An empty string marks a blank still to be filled; tapChip() and typed() look for the
        // first one.
        blanks_.assign(f.blanks.size(), "");
    }
    for (int k = 0; k < kChips; ++k)
        setButton(chipName(k), k < static_cast<int>(chips.size()) ? chips[static_cast<size_t>(k)] : "",
                  k < static_cast<int>(chips.size()));

    // The text field serves blanks, numbers and a tune exercise without listed values. With listed
    // values the option rows take its place.
    bool typedValue =
        fill || e->shape == Shape::Number || (e->shape == Shape::Tune && e->tune.values.empty());
    if (scene::Node* field = part("Field")) {
        field->setActive(typedValue);
        if (field->input) field->input->text.clear();
    }
    // The editor: the learner's draft where one is kept, else the template.
    const bool editing = e->shape == Shape::Write && !fallback_;
    if (scene::Node* editor = part("Editor")) {
        editor->setActive(editing);
        if (editor->input) {
            editor->input->text.clear();
            // The service cannot be null here: editing requires fallback_ to be false, and that
            // requires a service.
            if (editing) editor->input->text = service->session().draft(*e);
            editor->input->caret = std::string::npos;
        }
    }
    bool slider = e->shape == Shape::Tune && e->tune.values.empty();
    if (scene::Node* s = part("Slider")) {
        s->setActive(slider);
        if (slider && s->slider) {
            // A range that holds the reference and every listed wrong value, from 0 unless one is below.
            double lo = 0, hi = 1, v = 0;
            std::vector<std::string> all = e->tune.wrong;
            all.push_back(e->tune.answer);
            for (const std::string& w : all)
                if (scene::parseDecimal(w, v)) lo = std::min(lo, v), hi = std::max(hi, v);
            // Doubling keeps the reference away from the upper end. An answer of 3 with wrong
            // values 0.5 and 10 gives 0 to 20; a lowest value of -2 gives a minimum of -4. Entries
            // that are not numbers are left out, and hi starts at 1, so the range is never empty.
            s->slider->min = static_cast<float>(lo < 0 ? lo * 2 : 0);
            s->slider->max = static_cast<float>(std::ceil(hi * 2));
            s->slider->value = s->slider->min;
        }
    }
    // A choice with one answer and a tune exercise with listed values go without Check, because
    // the tap itself submits. refresh() brings the button back as Next once they are done.
    bool needsCheck = fill || e->shape == Shape::Order || typedValue || editing ||
                      (e->shape == Shape::Choose && e->answer.size() > 1);
    setButton("Check", text("exercise.check"), needsCheck);
    setButton("Clear", text("exercise.clear"), fill || e->shape == Shape::Order || e->shape == Shape::Write);
    setButton("Skip", text("exercise.skip"), true);
    if (editing) setLabel("Hint", text("exercise.writeNote"));
    if (TuneDemo* demo = tuneDemo()) demo->show(e);
    refresh();
    // A check of this exercise still running (sent before the screen was left) shows as running; one that
    // ended meanwhile shows its result.
    if (service && waiting_ != 0) {
        // The id tells which check this screen waits for, and the exercise pointer whether that
        // check belongs to what is now shown. If it belongs to another exercise, waiting_ stays
        // set and onLateFrame() deals with it.
        const PendingCheck* p = service->pending();
        const auto& last = service->lastSettled();
        if (p && p->id == waiting_ && p->exercise == e) {
            showChecking();
        } else if (last && last->check.id == waiting_ && last->check.exercise == e) {
            // Cleared before the feedback, so onLateFrame() does not show the same result, and
            // count it, a second time. The return leaves the question unspoken, as the feedback is
            // spoken instead.
            waiting_ = 0;
            showFeedback(*e, last->feedback);
            return;
        }
    }
    say(t.question);
}

// An empty queue says there is nothing to do; one worked through tells how many of its exercises
// were answered right.
void ExerciseScreen::showEnd() {
    setLabel("Title", "");
    setLabel("Question", queue_.empty() ? text("exercise.nothing")
                                        : text("exercise.done",
                                               {std::to_string(rightCount_), std::to_string(queue_.size())}));
    setLabel("Code", "");
    setLabel("Feedback", "");
    setLabel("Hint", "");
    for (int k = 0; k < kOptions; ++k) setButton(optionName(k), "", false);
    for (int k = 0; k < kChips; ++k) setButton(chipName(k), "", false);
    if (TuneDemo* demo = tuneDemo()) demo->show(nullptr);
    for (const char* n : {"Field", "Editor", "Slider", "Check", "Clear", "Skip"})
        if (scene::Node* p = part(n)) p->setActive(false);
}

// Redraws what depends on the picks, the blanks and done_, and changes none of them, so it can be
// called after any change.
void ExerciseScreen::refresh() {
    const Exercise* e = current();
    if (!e) return;
    if (e->shape == Shape::Fill || fallback_) setLabel("Code", withBlanks(fillOf(*e).code, blanks_));
    if (e->shape == Shape::Order) {
        std::string placed;
        for (int i : picked_) placed += (placed.empty() ? "" : "\n") + e->lines[static_cast<size_t>(i)];
        setLabel("Code", placed);
        for (size_t row = 0; row < shuffled_.size() && row < kOptions; ++row) {
            // The place in picked_ is the line's number in the answer. With shuffled_ {1, 2, 0}
            // and picked_ {2, 0}, the first row stays plain, the second is numbered 1 and the
            // third 2.
            auto at = std::find(picked_.begin(), picked_.end(), shuffled_[row]);
            std::string line = e->lines[static_cast<size_t>(shuffled_[row])];
            scene::Node* n = part(optionName(static_cast<int>(row)));
            if (!n) continue;
            if (n->label)
                n->label->setText(
                    at == picked_.end() ? line : std::to_string(at - picked_.begin() + 1) + ".  " + line);
            if (n->image) n->image->color = at == picked_.end() ? kPlain : kPicked;
        }
    }
    // Here picked_ holds row numbers, unlike in an order exercise. A choice with one answer is not
    // recoloured, which lets the colour from its tap stay.
    if (e->shape == Shape::Choose && e->answer.size() > 1) {
        for (int k = 0; k < kOptions; ++k)
            if (scene::Node* n = part(optionName(k)); n && n->image)
                n->image->color =
                    std::find(picked_.begin(), picked_.end(), k) != picked_.end() ? kPicked : kPlain;
    }
    if (scene::Node* check = part("Check"); check && check->label)
        check->label->setText(text(done_ ? "exercise.next" : "exercise.check"));
    if (done_) {
        // The button may have been hidden for this shape, and without it there would be no Next.
        if (scene::Node* check = part("Check")) check->setActive(true);
    }
}

// Silent when the spoken guide is off, when there is no speech service, or when nothing is left of
// the line in its spoken form.
void ExerciseScreen::say(const std::string& line) {
    if (!progress::Progress(engine()).spokenGuide()) return;
    scene::Speech* speech = engine().service<scene::Speech>();
    std::string spoken = shell::spokenForm(line);
    if (speech && !spoken.empty()) speech->say(spoken, languageOf(engine()) == Lang::Tr ? "tr" : "en");
}

// Order and multi-answer rows toggle and wait for Check; in the other option shapes the tap
// submits at once. Nothing reacts once the exercise is done.
void ExerciseScreen::tapOption(int k) {
    const Exercise* e = current();
    if (!e || done_ || k < 0 || k >= kOptions) return;
    if (e->shape == Shape::Order) {
        if (static_cast<size_t>(k) >= shuffled_.size()) return;
        int line = shuffled_[static_cast<size_t>(k)];
        auto at = std::find(picked_.begin(), picked_.end(), line);
        if (at == picked_.end())
            picked_.push_back(line);
        else
            picked_.erase(at);  // taken back: the lines after it move up a place
        refresh();
        return;
    }
    if (e->shape == Shape::Choose && e->answer.size() > 1) {
        auto at = std::find(picked_.begin(), picked_.end(), k);
        if (at == picked_.end())
            picked_.push_back(k);
        else
            picked_.erase(at);
        refresh();
        return;
    }
    if (e->shape == Shape::Choose || e->shape == Shape::Tune) {
        // One tap is the answer; the tapped option shows whether it was right.
        bool right = submit({std::to_string(k)});
        // Coloured after submit(), as the result is known only then. A wrong row keeps its colour
        // through further tries until show() resets it.
        if (scene::Node* n = part(optionName(k)); n && n->image) n->image->color = right ? kRight : kWrong;
    }
}

// Puts the chip's text in the first empty blank. The chip stays available, so it can fill several
// blanks; when none is empty the tap is ignored, and clear() is the way to start over.
void ExerciseScreen::tapChip(int k) {
    const Exercise* e = current();
    if (!e || done_ || !(e->shape == Shape::Fill || fallback_)) return;
    const Fill& f = fillOf(*e);
    if (k < 0 || static_cast<size_t>(k) >= f.chips.size()) return;
    auto empty = std::find(blanks_.begin(), blanks_.end(), "");
    if (empty == blanks_.end()) return;
    *empty = f.chips[static_cast<size_t>(k)];
    refresh();
}

// Takes the field's entry: for blanks it fills the next empty one and empties the field for
// another, for a number or a tune value it goes straight to check().
void ExerciseScreen::typed() {
    const Exercise* e = current();
    scene::Node* field = part("Field");
    if (!e || done_ || !field || !field->input) return;
    if (e->shape == Shape::Fill || fallback_) {
        std::string value = trimmed(field->input->text);
        auto empty = std::find(blanks_.begin(), blanks_.end(), "");
        if (value.empty() || empty == blanks_.end()) return;
        *empty = value;
        field->input->text.clear();
        refresh();
        return;
    }
    if (e->shape == Shape::Number || e->shape == Shape::Tune) check();
}

std::string ExerciseScreen::editorText() const {
    scene::Node* editor = part("Editor");
    return editor && editor->input ? editor->input->text : "";
}

// Saves the editor's text under the current exercise, so it must run while current() is still the
// one that text was written for: before at_ moves or the queue changes. Other shapes and fallbacks
// have no draft.
void ExerciseScreen::keepDraft() {
    const Exercise* e = current();
    Service* service = engine().service<Service>();
    if (!e || !service || e->shape != Shape::Write || fallback_) return;
    service->session().keepDraft(*e, editorText());
}

// The slider only writes the field, and check() reads the value from there, so dragging and typing
// end in the same place. A value of 3.3 doubles to 6.6, rounds to 7 and is written as 3.5.
void ExerciseScreen::slid(float value) {
    scene::Node* field = part("Field");
    if (!field || !field->input || done_) return;
    // Whole numbers and halves: the values a learner means when dragging.
    double v = std::round(value * 2) / 2;
    field->input->text = scene::formatNumber(v, "G", scene::NumberCulture::invariant());
}

// Undoes the picks and blanks. For written code the template also replaces the kept draft;
// otherwise the old draft would be back the next time the exercise is shown.
void ExerciseScreen::clear() {
    if (done_) return;
    picked_.clear();
    std::fill(blanks_.begin(), blanks_.end(), "");
    if (const Exercise* e = current(); e && e->shape == Shape::Write && !fallback_) {
        if (scene::Node* editor = part("Editor"); editor && editor->input) {
            editor->input->text = e->write.templateCode;
            editor->input->caret = std::string::npos;
        }
        if (Service* service = engine().service<Service>())
            service->session().keepDraft(*e, e->write.templateCode);
    }
    refresh();
}

void ExerciseScreen::check() {
    const Exercise* e = current();
    if (!e) return;
    // On a finished exercise the same button is Next. The draft is kept before at_ moves on.
    if (done_) {
        keepDraft();
        ++at_;
        show();
        return;
    }
    std::vector<std::string> values;
    if (e->shape == Shape::Fill || fallback_) {
        values = blanks_;
    } else if (e->shape == Shape::Order || e->shape == Shape::Choose) {
        // Picks go out as decimal text in the order they were made: picked_ {2, 0, 1} becomes "2",
        // "0", "1". For an order exercise that sequence is the answer.
        for (int i : picked_) values.push_back(std::to_string(i));
    } else if (e->shape == Shape::Write) {
        // Building and running the code takes about half a second: it runs on a thread of its own while
        // the screen goes on, and its result comes in a later frame. One at a time: a second submit while
        // one runs is refused, and says so.
        Service* service = serviceOf(engine());
        if (!service) return;
        keepDraft();
        const int id = service->running() ? 0
                                          : service->startCheck(*e, {editorText()}, languageOf(engine()),
                                                                Checker::Form::Own);
        // An id of 0 means that no check was started. waiting_ is left as it was, so the result of
        // an earlier check still arrives.
        if (id == 0) {
            setLabel("Feedback", text("exercise.stillChecking"));
            return;
        }
        waiting_ = id;
        showChecking();
        return;
    } else if (scene::Node* field = part("Field"); field && field->input) {
        values.push_back(field->input->text);
        // The slider follows a typed value (set quietly: its change would write the field again).
        std::string typedValue = field->input->text;
        // Only this copy is changed, for the slider: "2,5" moves it to 2.5, while the answer goes
        // out as typed. A value outside the range puts the slider at its nearer end.
        std::replace(typedValue.begin(), typedValue.end(), ',', '.');
        double v = 0;
        scene::Node* s = part("Slider");
        if (e->shape == Shape::Tune && s && s->slider && scene::parseDecimal(trimmed(typedValue), v))
            s->slider->value = std::clamp(static_cast<float>(v), s->slider->min, s->slider->max);
    }
    submit(values);
}

// White takes away the colour of an earlier verdict.
void ExerciseScreen::showChecking() {
    setLabel("Feedback", text("exercise.building"));
    if (scene::Node* fb = part("Feedback"); fb && fb->label) fb->label->setColor({255, 255, 255, 255});
}

// True only while the check this screen sent is the service's pending one; a check from elsewhere
// does not count.
bool ExerciseScreen::checking() const {
    Service* service = engine().service<Service>();
    const PendingCheck* p = service ? service->pending() : nullptr;
    return waiting_ != 0 && p && p->id == waiting_;
}

void ExerciseScreen::onLateFrame() {
    if (waiting_ == 0) return;
    Service* service = engine().service<Service>();
    if (!service) return;
    // settle() comes first, as the result is then looked for in lastSettled(). Matching the id
    // keeps another check's result from being taken for this one.
    service->settle();
    const auto& last = service->lastSettled();
    if (!last || last->check.id != waiting_) return;
    waiting_ = 0;
    // The result of the exercise shown; one sent from an exercise left since is kept in the store only.
    if (const Exercise* e = current(); e && e == last->check.exercise) showFeedback(*e, last->feedback);
}

// Moves on without an answer, so nothing is submitted and the count of right answers stays the
// same.
void ExerciseScreen::skip() {
    if (!current()) return;
    keepDraft();
    ++at_;
    show();
}

// Checks the answer at once and shows the feedback, for all but code written in the editor. False
// means wrong, or that there was no exercise or service to check with.
bool ExerciseScreen::submit(const std::vector<std::string>& values) {
    const Exercise* e = current();
    Service* service = serviceOf(engine());
    if (!e || !service) return false;
    Lang lang = languageOf(engine());
    if (TuneDemo* demo = tuneDemo(); demo && e->shape == Shape::Tune && values.size() == 1) {
        // The demo runs with the value as the check takes it: a choice's value, or the number typed.
        std::string value = trimmed(values[0]);
        if (!e->tune.values.empty()) {
            // The answer is an index here: "1" with values {"0.1", "0.5"} plays "0.5". An index
            // out of range gives an empty value, which is not played.
            size_t k = static_cast<size_t>(std::atoi(value.c_str()));
            value = k < e->tune.values.size() ? e->tune.values[k] : "";
        }
        std::replace(value.begin(), value.end(), ',', '.');
        if (!value.empty()) demo->play(value);
    }
    Feedback f =
        service->session().answer(*e, values, lang, fallback_ ? Checker::Form::Fallback : Checker::Form::Own);
    showFeedback(*e, f);
    return f.right;
}

// Finishes the exercise when the answer is right or when the feedback gives the answer away. Any
// other wrong result leaves done_ false, so the learner can try again.
void ExerciseScreen::showFeedback(const Exercise& e, const Feedback& f) {
    std::string shown;
    if (f.right) {
        done_ = true;
        // Counts right answers, however many tries they took; an exercise ended by showing the
        // answer is not counted.
        ++rightCount_;
        shown = text("exercise.right");
        if (e.shape == Shape::Tune) shown += "\n" + text("exercise.goalMet");
    } else {
        shown = text("exercise.wrong");
        if (!f.verdict.problem.empty()) shown += "\n" + f.verdict.problem;
        for (const std::string& why : f.verdict.why)
            if (!why.empty()) {
                // One line of why, the first that applies; a line that says "not yet" itself stands alone.
                std::string prefix = shown.substr(0, shown.find_last_not_of(".!") + 1);
                // If the wrong text is "Not yet.", the prefix is "Not yet": a why of "Not yet, too
                // big" replaces the text, while "Too big" goes on a line below it. With a problem
                // shown the why is added in either case, as replacing would lose the problem.
                if (f.verdict.problem.empty() && why.rfind(prefix, 0) == 0)
                    shown = why;
                else
                    shown += "\n" + why;
                break;
            }
        if (!f.answer.empty()) {
            done_ = true;
            shown += "\n" + text("exercise.withHelp") + "\n" + f.answer;
        }
    }
    setLabel("Feedback", shown);
    if (scene::Node* fb = part("Feedback"); fb && fb->label)
        fb->label->setColor(f.right ? scene::Color{140, 240, 160, 255} : scene::Color{255, 190, 170, 255});
    setLabel("Hint", f.hint.empty() ? "" : text("exercise.hint", {f.hint}));
    // Must follow the change of done_, from which it takes the caption of Check or Next.
    refresh();
    say(shown);
}

}  // namespace practice
