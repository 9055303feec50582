#pragma once
// The code samples of the course: which lines of a panel or topic text are code, and how a sample is
// wrapped so that the compiler can check it against the engine's headers.
//
// A line is code when (ignoring a trailing // comment) it ends in ';', '{', '}' or '(', starts with '}',
// is the head of an if, for or while that ends in ')', is "else", "public:" or "private:", or follows a
// code line whose braces or parentheses are still open. Every other line is prose. All code lines of one
// text form that text's sample, in order.
#include <string>
#include <vector>

namespace course {

struct CodeLine {
    int lineInText;  // 0-based line of the text
    std::string code;
};

std::vector<CodeLine> codeLines(const std::string& text);

// The code as both languages must share it: comments removed and the contents of string literals left
// out, since those are the learner's own texts and may be translated.
std::string codeShape(const std::vector<CodeLine>& lines);

enum class SampleScope {
    Statements,  // lines inside a method of a component
    Members,     // fields and methods of a component
    Namespace,   // whole classes
};
SampleScope scopeOf(const std::vector<CodeLine>& lines);

struct Sample {
    std::string file;     // content file, for messages
    std::string where;    // "row 52" or "topic 38"
    int firstYamlLine;    // file line of the text's first line
    std::string context;  // the learner's own declarations the sample may use
    std::vector<CodeLine> lines;
};

// C++ for one sample in namespace `ns`; #line directives make the compiler name the file, the row and the
// line of each code line.
std::string wrap(const Sample& sample, const std::string& ns);

}  // namespace course
