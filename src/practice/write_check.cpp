// A write answer: the learner's code wrapped by the course check's generator into one check per starting
// state, compiled by the system compiler into a shared object, and run by the runner binary
// (write_runner_main.cpp) in a child process with a CPU, wall-clock and memory limit, in a temporary
// directory of its own with an in-memory store. Whatever the code does (a compile error, a crash, an endless
// loop, a memory hog) ends in that child and comes back as one plain outcome.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "course_claims.h"
#include "practice/checks.h"
#include "scene/sanitizers.h"

namespace practice {
namespace {

namespace fs = std::filesystem;

// The learner's lines are numbered from here in the generated code, so that a message about them is told
// apart from one about the check's own lines (which carry their course file lines).
constexpr int kLearnerLineBase = 1000000;
constexpr const char* kLearnerFile = "learner code";
constexpr size_t kMaxMessageBytes = 300;

// This build (and so the runner) under AddressSanitizer or ThreadSanitizer: they reserve far more address
// space than any memory limit allows and catch the signals of a crash themselves.
using scene::kAddressSanitized;
using scene::kThreadSanitized;
constexpr bool kSanitized = kAddressSanitized || kThreadSanitized;

struct Limits {
    double cpuSeconds, wallSeconds;
    size_t memoryBytes;
};

struct Exit {
    bool timedOut = false;
    bool signaled = false;
    int signal = 0;
    int code = -1;
};

// Runs `argv` with its output in `outputFile`, in `dir`, under the limits; never throws. When `stop` turns
// true the child is killed and the run counts as timed out.
Exit runChild(const std::vector<std::string>& argv, const std::string& dir, const std::string& outputFile,
              const Limits& limits, const std::atomic<bool>* stop = nullptr) {
    Exit out;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return out;
    if (pid == 0) {
        // The child: its own process group (so that a kill reaches whatever it starts), the limits, the
        // temporary directory as its home, and its output in a file.
        setpgid(0, 0);
        rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
        setrlimit(RLIMIT_CPU, &cpu);
        if (limits.memoryBytes > 0 && !kSanitized) {
            rlimit mem{limits.memoryBytes, limits.memoryBytes};
            setrlimit(RLIMIT_AS, &mem);
        }
        const std::string megabytes = std::to_string(std::max<size_t>(limits.memoryBytes >> 20, 64));
        if (kAddressSanitized) {
            // The sanitizer's own memory limit, and a crash's signal left to end the process as it would.
            const std::string options =
                "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                "handle_abort=0:hard_rss_limit_mb=" +
                megabytes;
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        if (kThreadSanitized) {
            // The same. Its reports go to the child's own output, where the checker reads them.
            const std::string options =
                "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
                "hard_rss_limit_mb=" +
                megabytes;
            setenv("TSAN_OPTIONS", options.c_str(), 1);
        }
        rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("HOME", dir.c_str(), 1);
        int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        execvp(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(limits.wallSeconds * 1000));
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return out;
        if (std::chrono::steady_clock::now() > deadline || (stop && stop->load())) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            out.timedOut = true;
            return out;
        }
        timespec pause{0, 2 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    // Anything the child left running goes with it.
    kill(-pid, SIGKILL);
    if (WIFSIGNALED(status)) {
        out.signaled = true;
        out.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        out.code = WEXITSTATUS(status);
    }
    return out;
}

std::string fileText(const std::string& path, size_t cap = 1 << 20) {
    std::ifstream in(path, std::ios::binary);
    std::string s(cap, '\0');
    in.read(s.data(), static_cast<std::streamsize>(cap));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

std::string shortMessage(std::string s) {
    if (s.size() > kMaxMessageBytes) {
        size_t cut = kMaxMessageBytes;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        s = s.substr(0, cut) + "...";
    }
    return s;
}

// The first error of the compiler's output: the learner's line (0 for one in the check's own code) and
// what it says.
void firstError(const std::string& output, int& line, std::string& message) {
    static const std::regex error(std::string(kLearnerFile) +
                                  R"(:(\d+):(?:\d+:)? (?:fatal )?error: ([^\n]*))");
    static const std::regex anyLine(std::string(kLearnerFile) + R"(:(\d+):)");
    auto learnerLine = [](long n) {
        return n > kLearnerLineBase ? static_cast<int>(n - kLearnerLineBase) : 0;
    };
    std::smatch m;
    line = -1;
    message = "the compiler refused the code";
    if (std::regex_search(output, m, error)) {
        line = learnerLine(std::stol(m[1].str()));
        message = shortMessage(m[2].str());
        return;
    }
    // An error inside the engine's headers: its message, and the learner's line that led there if one is
    // named.
    size_t at = output.find("error: ");
    if (at != std::string::npos)
        message = shortMessage(output.substr(at + 7, output.find('\n', at) - at - 7));
    for (auto it = std::sregex_iterator(output.begin(), output.end(), anyLine); it != std::sregex_iterator();
         ++it) {
        line = learnerLine(std::stol((*it)[1].str()));
        if (line > 0) break;  // the learner's own line rather than the check's
    }
}

// The summary line of the first sanitizer report in a run's output (a sanitized test build), or "". Its
// memory limit's message is left out: that is the learner's hog, told as such.
std::string sanitizerReport(const std::string& output) {
    static const std::regex summary(R"(SUMMARY: (?:Thread|Address|UndefinedBehavior)Sanitizer: ([^\n]*))");
    static const std::regex report(
        R"((WARNING|ERROR): (Thread|Address)Sanitizer: [^\n]*|runtime error: [^\n]*)");
    std::smatch m;
    if (std::regex_search(output, m, summary)) return shortMessage(m[1].str());
    if (std::regex_search(output, m, report)) return shortMessage(m[0].str());
    return "";
}

// Which crash a signal is, as the key of its plain-words line.
std::string crashName(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
            return "memory";
        case SIGFPE:
            return "arithmetic";
        case SIGABRT:
            return "abort";
        case SIGILL:
            return "illegal";
        default:
            return "other";
    }
}

course::Check courseCheck(const WriteCheck& w) {
    course::Check c;
    c.nodes = w.nodes;
    c.nodesLine = w.nodesLine;
    c.on = w.on;
    c.component = w.component;
    c.hook = w.hook;
    c.bind = w.bind;
    for (const StepLine& l : w.then) c.then.push_back({l.line, l.text});
    for (const StepLine& l : w.run) c.run.push_back({l.line, l.text});
    return c;
}

// The generated code's includes: practice/answer_headers.h, which the compiler may read built ahead.
constexpr const char* kAnswerHeaders = "#include \"practice/answer_headers.h\"\n";

// The compiler's flags, the same for the headers built ahead and for each answer (else the compiler
// refuses the built headers and reads the plain ones, only slower).
std::vector<std::string> compileFlags(const Environment& env) {
    std::vector<std::string> flags = env.compilerFlags;
    for (const char* f : {"-std=c++20", "-O0", "-w", "-fPIC"}) flags.push_back(f);
    for (const char* dir : {"/src", "/tools"}) {
        flags.push_back("-I");
        flags.push_back(env.sourceDir + dir);
    }
    return flags;
}

// The C++ of every start's check, or an empty text and the reason.
std::string generate(const Write& w, const std::string& code, std::string& error) {
    course::Sample sample;
    sample.file = "learner";
    sample.where = "code";
    sample.firstYamlLine = kLearnerLineBase + 1;
    std::istringstream in(code);
    int k = 0;
    for (std::string l; std::getline(in, l); ++k) sample.lines.push_back({k, l});
    std::string out = std::string(kAnswerHeaders) + "\nusing namespace scene;\n";
    const int firstRun = w.check.run.empty() ? 1 : w.check.run.front().line;
    std::string table;
    for (size_t s = 0; s < w.starts.size(); ++s) {
        course::Check check = courseCheck(w.check);
        std::vector<course::CheckLine> run;
        for (const auto& [target, value] : w.starts[s])
            run.push_back({firstRun, "do " + target + " = " + value + ";"});
        run.insert(run.end(), check.run.begin(), check.run.end());
        check.run = std::move(run);
        const std::string ns = "practice_start_" + std::to_string(s);
        std::string claim = course::wrapClaim(sample, check, ns, error);
        if (claim.empty()) return {};
        out += claim;
        table += "    case " + std::to_string(s) + ": return new " + ns + "::Check(\"start " +
                 std::to_string(s) + "\", \"en\", dir);\n";
    }
    out += "extern \"C\" int practiceStartCount() { return " + std::to_string(w.starts.size()) + "; }\n";
    out +=
        "extern \"C\" claims::World* practiceMakeStart(int start, const char* dir) {\n  switch (start) {\n" +
        table + "  }\n  return nullptr;\n}\n";
    return out;
}

// The check's expect lines by their course file line, as indexes into checkHints.
std::map<int, int> expectIndexes(const WriteCheck& c) {
    std::map<int, int> out;
    int n = 0;
    for (const auto* lines : {&c.then, &c.run})
        for (const StepLine& l : *lines) {
            std::string t = l.text;
            t.erase(0, t.find_first_not_of(" \t"));
            if (t.starts_with("expect ")) out[l.line] = n++;
        }
    return out;
}

bool executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A temporary directory of the check's own, removed with everything in it when the check is done.
struct TempDir {
    std::string path;
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mentorel-write-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

}  // namespace

std::string findCompiler(const std::string& given) {
    std::vector<std::string> names;
    if (!given.empty()) {
        names.push_back(given);
    } else {
        names = {"g++", "clang++", "c++"};
    }
    const char* path = std::getenv("PATH");
    for (const std::string& name : names) {
        if (name.find('/') != std::string::npos) {
            if (executable(name)) return name;
            continue;
        }
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && executable(dir + "/" + name)) return dir + "/" + name;
    }
    return "";
}

std::string buildHeader(const Environment& env, const std::string& compiler, std::string& dirOut) {
    dirOut.clear();
    // Only GCC reads a header built ahead beside the header it includes.
    std::error_code ec;
    const fs::path real = fs::canonical(compiler, ec);
    if (ec || real.filename().string().find("g++") == std::string::npos) return "";
    // The build's own, when it was built by this very compiler.
    if (!env.headerAhead.empty() && fs::exists(env.headerAhead + ".gch", ec) &&
        fs::canonical(env.headerAheadCompiler, ec) == real && !ec)
        return env.headerAhead;
    TempDir dir;
    if (dir.path.empty()) return "";
    const std::string header = dir.path + "/answer_headers.h";
    fs::copy_file(env.sourceDir + "/src/practice/answer_headers.h", header, ec);
    if (ec) return "";
    std::vector<std::string> argv{compiler};
    for (auto& flag : compileFlags(env)) argv.push_back(flag);
    for (const char* a : {"-x", "c++-header", "answer_headers.h", "-o", "answer_headers.h.gch"})
        argv.push_back(a);
    Exit built = runChild(argv, dir.path, dir.path + "/headers.txt", Limits{120, 120, 0});
    if (built.code != 0 || !fs::exists(header + ".gch")) return "";
    dirOut = dir.path;
    dir.path.clear();  // kept until the checker goes
    return header;
}

void removeDir(const std::string& dir) {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
}

WriteRun runWrite(const Write& w, const std::string& code, const Environment& env,
                  const std::string& compiler, const std::string& header, const std::atomic<bool>* stop) {
    WriteRun out;
    if (!executable(env.runner) || !fs::exists(env.sourceDir + "/src/scene/api.h")) {
        out.message = "the runner or the engine's headers are missing";
        return out;
    }
    TempDir dir;
    if (dir.path.empty()) {
        out.message = "no temporary directory";
        return out;
    }
    std::string error;
    std::string source = generate(w, code, error);
    if (source.empty()) {
        out.message = error;
        return out;
    }
    {
        std::ofstream f(dir.path + "/answer.cpp");
        f << source;
        if (!f) {
            out.message = "cannot write the code";
            return out;
        }
    }
    // The compiler gets limits of its own: a template that explodes must not stall the app either.
    const Limits compileLimits{60, 60, 0};
    std::vector<std::string> argv{compiler};
    for (auto& flag : compileFlags(env)) argv.push_back(flag);
    if (!header.empty()) {
        argv.push_back("-include");
        argv.push_back(header);
    }
    for (const char* a : {"-shared", "-fmax-errors=3", "answer.cpp", "-o", "answer.so"}) argv.push_back(a);
    Exit built = runChild(argv, dir.path, dir.path + "/compile.txt", compileLimits, stop);
    if (stop && stop->load()) {
        out.message = "stopped";
        return out;
    }
    if (built.timedOut || built.signaled || built.code != 0 || !fs::exists(dir.path + "/answer.so")) {
        out.kind = WriteRun::Kind::CompileError;
        firstError(fileText(dir.path + "/compile.txt"), out.line, out.message);
        return out;
    }
    const Limits runLimits{env.cpuSeconds, env.wallSeconds, env.memoryBytes};
    Exit ran = runChild({env.runner, dir.path + "/answer.so", env.contentDir, dir.path + "/result.txt"},
                        dir.path, dir.path + "/output.txt", runLimits, stop);
    if (stop && stop->load()) {
        out.message = "stopped";
        return out;
    }
    const std::string result = fileText(dir.path + "/result.txt");
    if (ran.timedOut || (ran.signaled && (ran.signal == SIGXCPU || ran.signal == SIGKILL))) {
        out.kind = WriteRun::Kind::TimedOut;
        return out;
    }
    const std::string output = kSanitized ? fileText(dir.path + "/output.txt") : "";
    const bool rssLimit = output.find("hard rss limit") != std::string::npos;
    if (result.find("memory\n") != std::string::npos || ran.code == 3 || rssLimit) {
        out.kind = WriteRun::Kind::OutOfMemory;
        return out;
    }
    // A fault the sanitizer found (a test build's): whatever the check said, the run proves nothing.
    if (std::string report = sanitizerReport(output); !report.empty()) {
        out.kind = WriteRun::Kind::Reported;
        out.message = report;
        return out;
    }
    if (ran.signaled) {
        out.kind = WriteRun::Kind::Crashed;
        out.message = crashName(ran.signal);
        return out;
    }
    const std::map<int, int> expects = expectIndexes(w.check);
    std::istringstream lines(result);
    bool done = false;
    for (std::string l; std::getline(lines, l);) {
        std::istringstream in(l);
        std::string verb;
        int start = 0;
        in >> verb >> start;
        if (verb == "claims") {
            int n = 0;
            in >> n;
            out.claims += n;
        } else if (verb == "fail") {
            int line = 0;
            in >> line;
            auto it = expects.find(line);
            out.failures.emplace_back(start, it == expects.end() ? -1 : it->second);
        } else if (verb == "gone") {
            out.failures.emplace_back(start, WriteRun::kSampleGone);
        } else if (verb == "threw") {
            std::string what;
            std::getline(in >> std::ws, what);
            out.kind = WriteRun::Kind::Crashed;
            out.message = "exception";
            return out;
        } else if (verb == "error") {
            std::getline(in >> std::ws, out.message);
            return out;
        } else if (verb == "done") {
            done = true;
        }
    }
    if (!done) {
        // The runner ended without finishing: the learner's code left the process.
        out.kind = WriteRun::Kind::Crashed;
        out.message = "exit";
        return out;
    }
    out.kind = WriteRun::Kind::Ran;
    return out;
}

}  // namespace practice
