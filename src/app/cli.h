#pragma once
#include <string>
#include <vector>

#include "app/app.h"

namespace app {

// Parses the command line; false with `error` set on a bad one. `help` is set for --help.
bool parseCommandLine(const std::vector<std::string>& args, AppOptions& options, bool& help,
                      std::string& error);
const char* usageText();

}  // namespace app
