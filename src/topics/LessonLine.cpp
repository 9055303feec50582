/*
 * Writes the progress line into the label of its node and redraws it when the active dialogue
 * index changes. Both the pattern and the lesson's name are looked up anew for each line, so a
 * redraw follows the stored language.
 */
#include "topics/LessonLine.h"

#include "dialogue/newPanelController.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"
#include "topics/lessons.h"

namespace topics {

// Draws even if the index is unchanged, since the language may have changed while the node was
// disabled.
void LessonLine::onEnable() {
    show(aktifSahneIndexi);
}

void LessonLine::onFrame() {
    if (aktifSahneIndexi != shown_) show(aktifSahneIndexi);
}

void LessonLine::show(int panel) {
    // Recorded before the early return, so a node without a label or text is not retried every
    // frame.
    shown_ = panel;
    scene::RichLabel* label = node().label ? &*node().label : nullptr;
    if (!label || !shell::interfaceText(engine(), "lesson.progress")) return;
    label->setText(lineFor(panel));
    // The line of the next panel, so that the renderer has it ready when the learner steps on.
    engine().setTextAhead(node(), lineFor(panel + 1));
}

std::string LessonLine::lineFor(int panel) {
    std::string pattern = shell::interfaceText(engine(), "lesson.progress").value_or("");
    LessonSpan lesson = lessonOf(panel);
    std::string name;
    const Catalogue* catalogue = engine().service<const Catalogue>();
    if (lesson.topic >= 0 && catalogue && static_cast<size_t>(lesson.topic) < catalogue->topics.size()) {
        const Topic& t = catalogue->topics[static_cast<size_t>(lesson.topic)];
        name = progress::Progress(engine()).language() == 1 ? t.nameTr : t.nameEn;
    } else {
        name = shell::interfaceText(engine(), "lesson.introduction").value_or("");
    }
    // The position counts from one: with a lesson starting at panel 9, panel 12 gives 12 - 9 + 1 =
    // 4.
    return shell::fillIn(pattern,
                         {name, std::to_string(panel - lesson.first + 1), std::to_string(lesson.length)});
}

}  // namespace topics
