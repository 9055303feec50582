// Practice: the course file's loader, the check of every shape, feedback after wrong tries, the review
// boxes, the streak, hostile answers and a write answer's child process, and what the store keeps.
#include "practice/practice.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "scene/load_error.h"

namespace {

std::shared_ptr<const practice::Course> courseExercises() {
    static auto course = practice::loadExercises(app::defaultContentDir() + "/exercises.yaml");
    return course;
}

// The head of a valid exercise of each shape, for the loader's refusals to change one thing in.
const char* const kChoose = R"(
- id: a
  lesson: 50
  topic: 36
  shape: choose
  en: {question: "Q?", hint: "H", options: ["x", "y"], why: ["", "no"]}
  tr: {question: "S?", hint: "İ", options: ["x", "y"], why: ["", "hayır"]}
  answer: 0
)";

TEST(PracticeLoader, ReadsTheCourseFile) {
    auto course = courseExercises();
    ASSERT_FALSE(course->exercises.empty());
    for (const auto& e : course->exercises) {
        EXPECT_TRUE(practice::isLessonStart(e.lesson)) << e.id;
        EXPECT_EQ(course->find(e.id), &e);
    }
    EXPECT_NO_THROW(practice::parseExercises(kChoose, "t.yaml"));
}

TEST(PracticeLoader, RefusesFaultsWithTheirLine) {
    struct Case {
        std::string from, to;  // a replacement in kChoose
        std::string message;   // "t.yaml:LINE: ...what"
    };
    const Case cases[] = {
        {"  answer: 0\n", "  answer: 0\n  colour: red\n", "t.yaml:9: exercise a: unknown key 'colour'"},
        {"options: [\"x\", \"y\"], why: [\"\", \"hayır\"]",
         "options: [\"x\", \"y\", \"z\"], why: [\"\", \"h\", \"h\"]",
         "t.yaml:7: exercise a: tr has 3 options, en has 2"},
        {"answer: 0", "answer: 2", "t.yaml:8: exercise a: answer is 2, outside 0 to 1"},
        {"lesson: 50", "lesson: 51", "t.yaml:3: exercise a: lesson 51 is no lesson start"},
        {"topic: 36", "topic: 109", "t.yaml:4: exercise a: topic is 109, outside 0 to 108"},
        {"id: a", "id: A b", "t.yaml:2: exercise A b: the id must be"},
        {"shape: choose", "shape: guess", "t.yaml:5: exercise a: shape must be"},
        {"why: [\"\", \"no\"]", "why: [\"\", \"\"]", "t.yaml:6: exercise a: en.why: option 1 is wrong"},
        {"hint: \"H\", ", "", "t.yaml:6: exercise a: missing 'hint'"},
    };
    for (const Case& c : cases) {
        std::string text = kChoose;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            practice::parseExercises(text, "t.yaml");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const scene::LoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // Two ids alike, and a fill whose blanks do not match its code.
    EXPECT_THROW(practice::parseExercises(std::string(kChoose) + kChoose, "t.yaml"), scene::LoadError);
    const char* fill = R"(
- id: f
  lesson: 50
  topic: 36
  shape: fill
  code: "a({0}, {1});"
  blanks: [["1"]]
  en: {question: "Q?", hint: "H"}
  tr: {question: "S?", hint: "İ"}
)";
    EXPECT_THROW(practice::parseExercises(fill, "t.yaml"), scene::LoadError);
}

}  // namespace
