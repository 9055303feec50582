/*
 * Picks code lines out of mixed prose and turns them into C++ that a compiler can check. codeLines
 * yields the lines with their positions; wrap lets scopeOf decide which scaffolding they need,
 * while codeShape reduces such lines to a comparable string. codeLines and scopeOf both carry a
 * bracket depth from line to line, fed by balance on text already passed through stripComment, so
 * brackets in comments do not count.
 */
#include "course_samples.h"

#include <regex>

namespace course {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The line without a // comment that is not inside a string literal.
std::string stripComment(const std::string& line) {
    bool inString = false;
    // Stopping one short keeps line[i + 1] in range; an empty or one-character line skips the
    // loop.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && inString) {
            // An escaped quote must not end the string.
            ++i;
        } else if (c == '"') {
            inString = !inString;
        } else if (!inString && c == '/' && line[i + 1] == '/') {
            return line.substr(0, i);
        }
    }
    return line;
}

bool startsWithWord(const std::string& s, const char* word) {
    std::string w(word);
    if (s.compare(0, w.size(), w) != 0) return false;
    if (s.size() == w.size()) return true;
    char next = s[w.size()];
    // A word ending in ':' matches whatever follows it. Others need a delimiter, so "format(x)"
    // does not count as "for".
    return w.back() == ':' || next == ' ' || next == '(' || next == '{';
}

// Open brackets minus closed ones, outside string and character literals.
int balance(const std::string& code) {
    // Can be negative: "}" gives -1, "} else {" gives 0 and "for (int i = 0; i < 3; ++i) {" gives
    // 1.
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (quote) {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{' || c == '(') {
            ++depth;
        } else if (c == '}' || c == ')') {
            --depth;
        }
    }
    return depth;
}

}  // namespace

std::vector<CodeLine> codeLines(const std::string& text) {
    std::vector<CodeLine> out;
    int depth = 0;
    size_t start = 0;
    // n counts prose lines too, so that lineInText is the position in the whole text.
    for (int n = 0; start <= text.size(); ++n) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string code = trim(stripComment(line));
        // Inside open brackets even blank and comment-only lines are kept.
        bool isCode = depth > 0;
        if (!isCode && !code.empty()) {
            char last = code.back();
            isCode = last == ';' || last == '{' || last == '}' || last == '(' || code.front() == '}';
            // The head of a statement whose body is on the next line.
            for (const char* w : {"if", "for", "while"})
                isCode = isCode || (startsWithWord(code, w) && last == ')');
            isCode = isCode || code == "else" || code == "public:" || code == "private:";
        }
        if (isCode) {
            out.push_back({n, line});
            // Without the clamp a stray "}" would leave -1, the next "{" would only return to 0,
            // and the body after it would be judged as prose.
            depth = std::max(0, depth + balance(code));
        }
        if (end == text.size()) break;
    }
    return out;
}

std::string codeShape(const std::vector<CodeLine>& lines) {
    std::string out;
    for (const CodeLine& l : lines) {
        std::string code = trim(stripComment(l.code));
        bool inString = false;
        // The quotes stay and the text between them goes: print("Hi"); becomes print("");
        for (size_t i = 0; i < code.size(); ++i) {
            char c = code[i];
            if (inString && c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = !inString;
                out += c;
            } else if (!inString) {
                out += c;
            }
        }
        out += "\n";
    }
    return out;
}

SampleScope scopeOf(const std::vector<CodeLine>& lines) {
    if (lines.empty()) return SampleScope::Statements;
    std::string first = trim(lines.front().code);
    if (startsWithWord(first, "class") || startsWithWord(first, "struct")) return SampleScope::Namespace;
    // A method definition or an access label at the outer level makes the sample a component's members.
    static const std::regex method(
        R"(^[A-Za-z_][\w:<>,\s\*&]*[\s\*&]([A-Za-z_]\w*)\s*\([^;]*\)\s*(const\s*)?(override\s*)?\{.*$)");
    int depth = 0;
    for (const CodeLine& l : lines) {
        std::string code = trim(stripComment(l.code));
        // Lines nested in an open body say nothing about the outer level, so they are not tested.
        if (depth == 0) {
            if (startsWithWord(code, "public:") || startsWithWord(code, "private:"))
                return SampleScope::Members;
            // m holds iterators into code, which must outlive it unchanged.
            std::smatch m;
            if (std::regex_match(code, m, method)) {
                const std::string name = m[1];
                // "else if (x) {" fits the pattern with "else" as the type and "if" as the name,
                // so keywords are ruled out here.
                if (name != "if" && name != "for" && name != "while" && name != "switch")
                    return SampleScope::Members;
            }
        }
        depth = std::max(0, depth + balance(code));
    }
    return SampleScope::Statements;
}

std::string wrap(const Sample& s, const std::string& ns) {
    auto at = [&](int lineInText) {
        return "#line " + std::to_string(s.firstYamlLine + lineInText) + " \"" + s.file + " " + s.where +
               "\"\n";
    };
    std::string code;
    for (const CodeLine& l : s.lines) code += at(l.lineInText) + l.code + "\n";
    std::string context;
    if (!s.context.empty())
        context = "#line 1 \"" + s.file + " " + s.where + " context\"\n" + s.context + "\n";

    std::string out = "namespace " + ns + " {\n";
    switch (scopeOf(s.lines)) {
        case SampleScope::Namespace:
            out += context + code;
            break;
        case SampleScope::Members:
            out += "struct Sample : Component {\n" + context + code + "};\n";
            break;
        case SampleScope::Statements:
            // The context goes in as members, outside sample(), so it may hold methods as well as
            // fields.
            out += "struct Sample : Component {\n" + context + "void sample() {\n" + code + "}\n};\n";
            break;
    }
    return out + "}  // namespace " + ns + "\n";
}

}  // namespace course
