#pragma once
// Where practice shows outside its own screen:
//   PracticeOffer    after the last panel of a lesson, offers that lesson's exercises; at a break point with
//                    exercises due, offers the review. Its card is a notice over the panel: the dialogue
//                    goes on under it, and Later (or the next step) puts it away.
//   MasteryMarks     on the tree: a star on each topic tile whose exercises are all passed, beside (not
//                    instead of) the learned marker
//   TopicPractice    in the topic detail panel: how many of the topic's exercises are passed
//   ProfilePractice  in the menu: the daily streak and one practice line per tree section
#include <optional>
#include <string>

#include "scene/component.h"
#include "scene/node.h"
#include "topics/TopicTileAhead.h"

namespace practice {

class PracticeOffer : public scene::Component {
public:
    scene::NodeRef card;      // the notice, with children Text, Go and Later
    scene::NodeRef screen;    // the exercise screen's node
    scene::NodeRef dialogue;  // the navigator's node, whose child k is panel k

    void onLateFrame() override;
    void accept();
    void dismiss();

    int offeredLesson() const { return lesson_; }

private:
    struct Offer {
        int lesson;  // -1: the review
        std::string line, go;
    };
    std::optional<Offer> offerAt(int before, int now);
    void check(int before, int now);
    void prepareNext(int now);
    void offer(const std::string& line, const std::string& go);
    int seen_ = -1;    // the panel shown when last looked at
    int lesson_ = -1;  // the lesson offered; -1 for the review, when the card shows
};

class MasteryMarks : public scene::Component {
public:
    std::string sprite = "tree-learned";
    void onEnable() override;
    void refresh();
};

class TopicPractice : public scene::Component, public topics::ShowsTopic {
public:
    void onFrame() override;
    void showAhead(int topic) override;

private:
    int shown_ = -2;
    int results_ = -1;
};

// Sits outside the menu, so that its lines are ready (laid out unseen) before the menu opens; it writes
// them again when an answer was recorded, the day or the language changed.
class ProfilePractice : public scene::Component {
public:
    static constexpr long kFirstFrame = 120;
    scene::WidgetRef<scene::RichLabel> lines;
    scene::NodeRef screen;  // the exercise screen, whose answers it follows
    void onLateFrame() override;

private:
    int answers_ = -1, day_ = -1, language_ = -1;
};

}  // namespace practice
