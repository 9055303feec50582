/*
 * Gives the component registry a text name for each of four component types and for the fields and
 * operations it may reach on them. Each registration is one chained statement: field takes a
 * member pointer, op a method pointer, and readOnly a function that builds the value to show.
 */
#include "profile/register.h"

#include "profile/MilestonesAhead.h"
#include "profile/ProfileScreen.h"
#include "profile/ProgressScreen.h"
#include "profile/UpdateOnEnable.h"

namespace profile {

// The strings stand apart from the C++ names: renaming a member leaves its registered name as it
// was, and changing a string breaks whatever looks the member up by it.
void registerComponents(scene::ComponentRegistry& registry) {
    // currentStatus is private, so it is offered through status() as a read-only value instead of
    // by member pointer.
    registry.add<ProfileScreen>("ProfileScreen")
        .field("masteryRanks", &ProfileScreen::masteryRanks)
        .field("powerRanks", &ProfileScreen::powerRanks)
        .field("mySlider", &ProfileScreen::mySlider)
        .field("mySlider2", &ProfileScreen::mySlider2)
        .field("masteryCarrier", &ProfileScreen::masteryCarrier)
        .field("powerCarrier", &ProfileScreen::powerCarrier)
        .field("completeText", &ProfileScreen::completeText)
        .field("questLineInfo", &ProfileScreen::questLineInfo)
        .field("Fill", &ProfileScreen::Fill)
        .field("Fill2", &ProfileScreen::Fill2)
        .field("myName", &ProfileScreen::myName)
        .field("resetProgressText", &ProfileScreen::resetProgressText)
        .field("inputField", &ProfileScreen::inputField)
        .field("yourRank", &ProfileScreen::yourRank)
        .field("learnedText", &ProfileScreen::learnedText)
        .readOnly("currentStatus", [](const ProfileScreen& c) { return scene::jsonNumber(c.status()); })
        .op("multiLanguage", &ProfileScreen::multiLanguage)
        .op("setName", &ProfileScreen::setName)
        .op("setRank", &ProfileScreen::setRank)
        .op("SetSlidersValue", &ProfileScreen::SetSlidersValue)
        .op("getUserName", &ProfileScreen::getUserName)
        .op("resetProgress", &ProfileScreen::resetProgress)
        .op("DirectGoogle", &ProfileScreen::DirectGoogle)
        .op("DirectToFacebook", &ProfileScreen::DirectToFacebook)
        .op("DirectToInstagram", &ProfileScreen::DirectToInstagram);

    registry.add<MilestonesAhead>("MilestonesAhead").field("board", &MilestonesAhead::board);

    // Only checkAndSet is an operation; describe is not, so running it colours images without
    // rewriting the labels.
    registry.add<ProgressScreen>("ProgressScreen")
        .field("myImages", &ProgressScreen::myImages)
        .field("myLabels", &ProgressScreen::myLabels)
        .op("checkAndSet", &ProgressScreen::checkAndSet);

    // No operations: the work happens in onEnable, which tests each of these three references
    // before using it.
    registry.add<UpdateOnEnable>("UpdateOnEnable")
        .field("passiveTree", &UpdateOnEnable::passiveTree)
        .field("myHelper", &UpdateOnEnable::myHelper)
        .field("setRankHelper", &UpdateOnEnable::setRankHelper);
}

}  // namespace profile
