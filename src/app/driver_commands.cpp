// The list of driver commands that subsystems add beyond the core table.
#include "app/driver.h"

namespace app {

std::vector<DriverCommand> extraDriverCommands() { return {}; }

}  // namespace app
