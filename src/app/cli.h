#pragma once
#include <string>
#include <vector>

#include "app/app.h"

namespace app {

// What the command line asks for beyond the options it sets.
enum class CliAction { Run, Help, Version };

// Parses the command line into `options`; false with `error` set to one line on a bad one.
bool parseCommandLine(const std::vector<std::string>& args, AppOptions& options, CliAction& action,
                      std::string& error);
// The usage line and every option, one line each.
std::string helpText();
// "mentorel VERSION".
std::string versionText();

}  // namespace app
