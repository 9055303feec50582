/*
 * Publishes the practice components to the scene registry, each under a fixed string name. The
 * calls chain on what add returns: a field is given as a member pointer, a read-only value as a
 * lambda that turns the component's state into JSON text, and an operation as a pointer to the
 * method it runs. The names are plain text, so changing one here still compiles but breaks a
 * lookup that asks for the old name.
 */
#include "practice/register.h"

#include "practice/ExerciseScreen.h"
#include "practice/PracticeMarks.h"
#include "practice/TuneDemo.h"
#include "practice/practice.h"
#include "scene/json.h"

namespace practice {

void registerComponents(scene::ComponentRegistry& registry) {
    registry.add<ExerciseScreen>("ExerciseScreen")
        .readOnly("shown", [](const ExerciseScreen& c) { return scene::jsonString(c.shownId()); })
        .readOnly("position", [](const ExerciseScreen& c) { return scene::jsonNumber(c.position()); })
        .readOnly("queueLength", [](const ExerciseScreen& c) { return scene::jsonNumber(c.queueLength()); })
        .readOnly("shape",
                  [](const ExerciseScreen& c) {
                      // With no exercise shown the id is empty, and the shape reads as an empty
                      // string rather than the name of a shape that belongs to nothing.
                      return scene::jsonString(c.shownId().empty() ? "" : shapeName(c.shownShape()));
                  })
        .readOnly("reference",
                  [](const ExerciseScreen& c) {
                      scene::JsonArray a;
                      // Entries go out as JSON strings, even one that holds an index or a number.
                      for (const std::string& v : c.reference()) a.str(v);
                      return a.done();
                  })
        .readOnly("rowLines",
                  [](const ExerciseScreen& c) {
                      scene::JsonArray a;
                      for (int i : c.rowLines()) a.num(i);
                      return a.done();
                  })
        .op("openLesson", &ExerciseScreen::openLesson)
        .op("openReview", &ExerciseScreen::openReview)
        .op("close", &ExerciseScreen::close)
        .op("tapOption", &ExerciseScreen::tapOption)
        .op("tapChip", &ExerciseScreen::tapChip)
        .op("typed", &ExerciseScreen::typed)
        .op("slid", &ExerciseScreen::slid)
        .op("clear", &ExerciseScreen::clear)
        .op("check", &ExerciseScreen::check)
        .op("skip", &ExerciseScreen::skip);
    registry.add<PracticeOffer>("PracticeOffer")
        .field("card", &PracticeOffer::card)
        .field("screen", &PracticeOffer::screen)
        .field("dialogue", &PracticeOffer::dialogue)
        .readOnly("offeredLesson",
                  [](const PracticeOffer& c) { return scene::jsonNumber(c.offeredLesson()); })
        .op("accept", &PracticeOffer::accept)
        .op("dismiss", &PracticeOffer::dismiss);
    registry.add<MasteryMarks>("MasteryMarks")
        .field("sprite", &MasteryMarks::sprite)
        .op("refresh", &MasteryMarks::refresh);
    // Registered by name alone, with no field, value or operation to reach through the registry.
    registry.add<TopicPractice>("TopicPractice");
    registry.add<TuneDemo>("TuneDemo");
    registry.add<ProfilePractice>("ProfilePractice")
        .field("lines", &ProfilePractice::lines)
        .field("screen", &ProfilePractice::screen);
}

}  // namespace practice
