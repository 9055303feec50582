#pragma once
// A plain class without members, kept under its course name; nothing uses it.

namespace demos {

class __DeveloperNotes {};

}  // namespace demos
