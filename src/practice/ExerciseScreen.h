#pragma once
// The exercise screen: one exercise at a time out of a queue (a lesson's exercises, or the review queue),
// answered by taps and typing, with feedback at once. Its nodes are the children of its own node, by name
// (content/scenes/practice.yaml): Title, Question, Code, Option0.., Chip0.., Field, Editor, Slider,
// Feedback, Hint, Check, Skip, Clear, Close.
//
//   choose  a tap on an option answers it (with several right options: tap them, then Check); bug-line
//           questions show the sample's lines as the options
//   fill    the code line with its blanks in Code; a chip, or a text typed into Field, fills the next
//           blank; Clear empties them; Check
//   order   a tap on a line places it next (its place number shows on it), a second tap takes it back;
//           Code shows the lines as placed; Check
//   number  typed into Field; Enter checks it
//   tune    choices as options (a tap answers), or a value from Field or the Slider; Check runs the demo
//   write   the template in Editor, a multi-line field the learner edits (Enter starts a line); Check or
//           Control and Enter builds and runs it on a thread of its own, the screen saying so and going on
//           meanwhile; the result shows in a later frame. A second Check while one runs is refused. The
//           draft is kept when the learner leaves the exercise and comes back; Clear starts again from the
//           template. Where code cannot be built here (no compiler, the browser) the exercise's fill form
//           is shown instead
#include <string>
#include <vector>

#include "practice/practice.h"
#include "scene/component.h"
#include "scene/node.h"

namespace scene {
class Engine;
}

namespace practice {

class TuneDemo;

// The learner's language as practice names it.
Lang languageOf(scene::Engine& engine);

class ExerciseScreen : public scene::Component {
public:
    static constexpr int kOptions = 8;
    static constexpr int kChips = 8;

    // Opens the screen on the exercises of the lesson starting at `lesson` (panel number).
    void openLesson(int lesson);
    // Opens the screen on the review queue; with nothing due, on the exercises not yet passed of the
    // lessons the learner has reached.
    void openReview();
    void close();

    void tapOption(int k);
    void tapChip(int k);
    void typed();            // the field was submitted
    void slid(float value);  // the slider moved
    void clear();            // fill and order: start the answer again
    void check();            // or, once the exercise is done, the next one
    void skip();
    void onLateFrame() override;

    // For the driver and tests: the shown exercise's id ("" when none) and where the queue stands.
    std::string shownId() const;
    Shape shownShape() const { return current() ? current()->shape : Shape::Choose; }
    int position() const { return static_cast<int>(at_); }
    int queueLength() const { return static_cast<int>(queue_.size()); }
    // What each option row shows: for an order exercise the line index, otherwise the row itself.
    const std::vector<int>& rowLines() const { return shuffled_; }
    // The shown exercise's reference answer, in the form its check takes (the form shown: own or fallback).
    std::vector<std::string> reference() const;
    // A write answer sent from this screen is being checked.
    bool checking() const;

private:
    void open(std::vector<const Exercise*> queue, bool review);
    void show();
    void showEnd();
    void refresh();                                       // the parts that follow the answer being built
    bool submit(const std::vector<std::string>& values);  // true when right
    void showFeedback(const Exercise& e, const Feedback& f);
    void showChecking();
    void keepDraft();  // write: the editor's text, kept for when the learner comes back
    void say(const std::string& text);
    scene::Node* part(const std::string& name) const;
    TuneDemo* tuneDemo() const;
    void setLabel(const std::string& name, const std::string& text);
    void setButton(const std::string& name, const std::string& text, bool shown);
    std::string text(const std::string& key, const std::vector<std::string>& values = {}) const;
    const Exercise* current() const;
    bool usesFallback() const { return fallback_; }
    const Fill& fillOf(const Exercise& e) const { return fallback_ ? e.write.fallback : e.fill; }
    const Texts& textsOf(const Exercise& e) const;
    std::string editorText() const;  // write: the editor's text

    std::vector<const Exercise*> queue_;
    size_t at_ = 0;
    bool review_ = false;
    bool fallback_ = false;  // a write exercise shown in its fill form
    bool done_ = false;      // the shown exercise is answered for good (right, or its answer shown)
    int waiting_ = 0;        // the id of the write check sent from here and not yet shown (0: none)
    int rightCount_ = 0;
    std::vector<int> picked_;          // choose: tapped options; order: placed line indexes
    std::vector<std::string> blanks_;  // fill: one text per blank ("" while empty)
    std::vector<int> shuffled_;        // order: line index shown on each option row
};

}  // namespace practice
