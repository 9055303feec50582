#pragma once
// A plain class without members; nothing uses it. The course calls it __DeveloperNotes, a name C++ reserves
// for the implementation, and no scene file or store names it.

namespace demos {

class DeveloperNotes {};

}  // namespace demos
