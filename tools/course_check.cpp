// The course's code check, first half: reads both course files, checks that every row's code is the same
// in English and Turkish, and writes each sample, wrapped in a component, to one C++ file per course file
// for the compiler to check (see cmake/course_check.cmake).
//
//   mentorel_course_check CONTENT_DIR OUT_DIR
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "course_samples.h"
#include "scene/yaml.h"

namespace {

struct Tally {
    int samples = 0;
    int rows = 0;
    int mismatches = 0;
};

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines{""};  // lines count from 1
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The file line of a text's first line: the one after a block indicator, else the node's own.
int firstLine(const scene::YamlNode& text, const std::vector<std::string>& lines) {
    int at = text.line();
    if (at > 0 && static_cast<size_t>(at) < lines.size()) {
        std::string l = lines[static_cast<size_t>(at)];
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
        if (l.ends_with("|-") || l.ends_with("|") || l.ends_with("|+")) return at + 1;
    }
    return at;
}

// Writes the samples of one course file; `texts` finds the en and tr text nodes of an entry.
template <class Texts>
std::string samplesOf(const std::string& dir, const std::string& fileName, const char* rowWord, Texts texts,
                      Tally& tally) {
    const std::string path = dir + "/" + fileName;
    const scene::YamlNode doc = scene::loadYamlFile(path);
    const auto lines = fileLines(path);
    const std::string shown = "content/" + fileName;
    std::string out;
    for (const scene::YamlNode& entry : doc.items()) {
        const scene::YamlNode* id = entry.find("id");
        auto [en, tr] = texts(entry);
        if (!id || !en || !tr) continue;  // the app's own loader refuses such a file
        std::string where = std::string(rowWord) + " " + id->scalar();
        auto enCode = course::codeLines(en->scalar());
        auto trCode = course::codeLines(tr->scalar());
        if (course::codeShape(enCode) != course::codeShape(trCode)) {
            std::cerr << shown << ":" << en->line() << ": " << where
                      << ": the code differs between English and Turkish\n--- en\n"
                      << course::codeShape(enCode) << "--- tr\n"
                      << course::codeShape(trCode);
            ++tally.mismatches;
        }
        if (enCode.empty()) continue;
        ++tally.rows;
        const scene::YamlNode* context = entry.find("context");
        for (auto [lang, text, code] : {std::tuple{"en", en, &enCode}, std::tuple{"tr", tr, &trCode}}) {
            course::Sample s;
            s.file = shown;
            s.where = where + " (" + lang + ")";
            s.firstYamlLine = firstLine(*text, lines);
            if (context) s.context = context->scalar();
            s.lines = *code;
            out += course::wrap(s, std::string(rowWord) + "_" + id->scalar() + "_" + lang);
            ++tally.samples;
        }
    }
    return out;
}

const char* const kPreamble =
    R"(// Written by mentorel_course_check: the course's code samples, each in a component of its own.
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/api.h"

using namespace scene;
)";

bool write(const std::string& path, const std::string& body) {
    std::ofstream out(path);
    out << kPreamble << body;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mentorel_course_check CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const std::string dir = argv[1], outDir = argv[2];
    Tally dialogue, topics;
    try {
        std::string d = samplesOf(
            dir, "dialogue.yaml", "row",
            [](const scene::YamlNode& e) {
                return std::pair{e.find("en"), e.find("tr")};
            },
            dialogue);
        std::string t = samplesOf(
            dir, "topics.yaml", "topic",
            [](const scene::YamlNode& e) {
                const scene::YamlNode* info = e.find("info");
                return info ? std::pair{info->find("en"), info->find("tr")}
                            : std::pair<const scene::YamlNode*, const scene::YamlNode*>{nullptr, nullptr};
            },
            topics);
        if (!write(outDir + "/dialogue_samples.cpp", d) || !write(outDir + "/topics_samples.cpp", t)) {
            std::cerr << "course check: cannot write into " << outDir << "\n";
            return 1;
        }
    } catch (const scene::LoadError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "course samples: " << dialogue.samples + topics.samples << " (" << dialogue.rows
              << " script rows and " << topics.rows << " topic summaries, each in English and Turkish)\n";
    int mismatches = dialogue.mismatches + topics.mismatches;
    if (mismatches > 0) {
        std::cerr << mismatches << " rows whose code differs between the languages\n";
        return 1;
    }
    return 0;
}
