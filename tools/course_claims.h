#pragma once
// The claims of the course's code samples: a sample whose text says what its code does carries a `check`
// in the course file, which turns it into a component that runs headless in a small fixture, with the
// steps and conditions of the check (see content/README.md). This writes the C++ of one such check; the
// runner (course_fixture.h) builds the worlds and reports the conditions that do not hold.
#include <string>
#include <vector>

#include "course_samples.h"

namespace course {

// One step line of a check, with its line in the course file.
struct CheckLine {
    int yamlLine;
    std::string text;
};

struct Check {
    std::string nodes;  // the fixture: scene-file nodes
    int nodesLine = 0;
    std::string on;         // path of the node the sample's component goes on; empty: a node of its own
    std::string component;  // for a sample of whole classes: the class to put there
    std::string hook;       // for a sample of statements: the callback they run in (onStart when empty)
    std::vector<std::pair<std::string, std::string>> bind;  // context field, fixture node path
    std::vector<CheckLine> then;  // lines after a sample of statements, in its scope: `expect` and `do`
    // Fields the component's registration names, so that the fixture's scene file builds it and sets them
    // (`components: [{type: Sample, speed: 3}]`); the check's `sample` is then the first one built.
    std::vector<std::string> fields;
    std::vector<CheckLine> run;
};

// The C++ of one sample's check in namespace `ns`: the sample as a component and a claims::World that
// runs it. An empty result and a message in `error` when the check cannot be written (an unknown step).
std::string wrapClaim(const Sample& sample, const Check& check, const std::string& ns, std::string& error);

}  // namespace course
