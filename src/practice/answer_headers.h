#pragma once
// What a write answer's generated code includes: the scripting API and the world its check runs in. The
// compiler reads it built ahead (at build time, or once per checker), which keeps a check well under a
// second.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "scene/api.h"
