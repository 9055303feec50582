// The list of driver commands that subsystems add beyond the core table.
#include "app/driver.h"

namespace app {

// Gathers the subsystems' handlers into one list, which a Driver stores when it is constructed.
// The handlers are declared here by hand instead of through headers, so a parameter list changed
// in only one place compiles and fails at link time.
std::optional<std::string> guiCommand(App& app, const std::vector<std::string>& tokens);   // driver_gui.cpp
std::optional<std::string> shotCommand(App& app, const std::vector<std::string>& tokens);  // driver_shot.cpp

std::optional<std::string> adsCommand(App& app, const std::vector<std::string>& tokens);  // driver_ads.cpp
std::optional<std::string> soundsCommand(App& app,
                                         const std::vector<std::string>& tokens);  // driver_sound.cpp
std::optional<std::string> screensCommand(App& app,
                                          const std::vector<std::string>& tokens);  // driver_screens.cpp
std::optional<std::string> whereCommand(App& app,
                                        const std::vector<std::string>& tokens);  // driver_where.cpp
std::optional<std::string> practiceCommand(App& app,
                                           const std::vector<std::string>& tokens);  // driver_practice.cpp

std::vector<DriverCommand> extraDriverCommands() {
    // A handler declared above but missing here is not in the Driver's list. For the tokens
    // "shot", "a.png", adsCommand returns nullopt and shotCommand replies, so first words must
    // stay distinct.
    return {guiCommand,    adsCommand,   shotCommand,    screensCommand,
            soundsCommand, whereCommand, practiceCommand};
}

}  // namespace app
