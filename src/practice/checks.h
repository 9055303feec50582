#pragma once
// The parts of the checker that run code: a tune value in a fresh small engine, a write answer in a child
// process. Used by checker.cpp; the screen goes through practice.h.
#include <atomic>
#include <string>
#include <vector>

#include "practice/practice.h"

namespace practice {

// A feedback line from content/interface.yaml ("practice." + key), values filled in; the key itself when
// the texts are missing.
std::string say(const Environment& env, Lang lang, const std::string& key,
                const std::vector<std::string>& values = {});

// Whether a tune or claim step line is one the app can run without a compiler.
bool runnableStep(const std::string& line);

// Runs the tune exercise with `value` set into its field; the goal's value reached, or an error text.
struct TuneRun {
    bool ran = false;
    double reached = 0;
    std::string error;
};
TuneRun runTune(const Tune& tune, const std::string& value, const Environment& env, const std::string& where);

// How a write answer fared in its child process.
struct WriteRun {
    // Reported: a sanitizer in this build (a test build) found a fault in the run; its summary is the
    // message. The run proves nothing then, whatever the check found.
    enum class Kind {
        Ran,
        CompileError,
        Crashed,
        TimedOut,
        OutOfMemory,
        Reported,
        Failed
    } kind = Kind::Failed;
    int line = 0;         // CompileError: the learner's line; 0 in the check's own code, -1 unknown
    std::string message;  // the compiler's message, the signal's name, the report, or what failed
    // Ran: the checks that did not hold, as (start index, expect index); claims counts those checked. The
    // expect index is kSampleGone when the learner's code removed the sample's node before a step that
    // looks at it.
    static constexpr int kSampleGone = -2;
    std::vector<std::pair<int, int>> failures;
    int claims = 0;
};
// `header` is a header built ahead by buildHeader() (empty: none). When `stop` turns true the run ends
// soon, its child killed, as Failed ("stopped").
WriteRun runWrite(const Write& write, const std::string& code, const Environment& env,
                  const std::string& compiler, const std::string& header,
                  const std::atomic<bool>* stop = nullptr);

// Builds the engine's headers ahead in a new temporary directory; the header's path (beside its built form),
// or empty when the compiler cannot. `dir` is set to the directory to remove afterwards.
std::string buildHeader(const Environment& env, const std::string& compiler, std::string& dir);
void removeDir(const std::string& dir);

// The compiler to use: the given one if it runs, else g++, clang++ or c++ on PATH; empty when none.
std::string findCompiler(const std::string& given);

}  // namespace practice
