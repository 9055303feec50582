// The course's code check, first half: reads both course files, checks that every row's code is the same
// in English and Turkish, and writes each sample, wrapped in a component, to one C++ file per course file
// for the compiler to check (see cmake/course_check.cmake). The samples that carry a check are written
// once more, each with its fixture and steps, into one file of claims per course file, for the claims
// runner (cmake/course_claims.cmake).
//
//   mentorel_course_check CONTENT_DIR OUT_DIR
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "course_claims.h"
#include "course_samples.h"
#include "scene/yaml.h"

namespace {

// Turns two course files into generated C++, one file of samples and one of claims for each, and
// counts what is wrong on the way. main calls samplesOf once per course file; it returns the
// samples' code and fills the Tally and the Claims kept for that file, taking checks from
// readCheck. Differing code and malformed checks are reported and counted but do not stop the run,
// so the output is still written and main turns the counts into the exit status at the end. A
// LoadError does stop it, before any output is written.
struct Tally {
    int samples = 0;
    int rows = 0;
    int mismatches = 0;
    int checkedRows = 0;
    int badChecks = 0;
};

// The C++ of a course file's claims and the table that lists them.
struct Claims {
    // Definitions of the claims, one after another, each under a namespace that its table entry
    // names.
    std::string code;
    // Initializer entries that writeClaims puts between the braces of the returned list.
    std::string table;
};

// A file that cannot be opened gives only the empty entry 0, which firstLine's range check passes
// over.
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

// Reads an entry's check; false (with a message) when it is malformed.
bool readCheck(const scene::YamlNode& y, const std::vector<std::string>& lines, course::Check& c,
               std::string& error) {
    if (!y.isMapping()) {
        error = "check must be a mapping of nodes, on, component, hook, bind, fields, then and run";
        return false;
    }
    for (const auto& [key, value] : y.entries()) {
        if (key == "fields") {
            if (!value.isSequence()) {
                error = "fields must list the names the component's registration gives the scene file";
                return false;
            }
            for (const auto& f : value.items()) c.fields.push_back(f.scalar());
            continue;
        }
        if (key == "bind") {
            if (!value.isMapping()) {
                error = "bind must map context fields to fixture node paths";
                return false;
            }
            for (const auto& [field, path] : value.entries()) c.bind.emplace_back(field, path.scalar());
            continue;
        }
        // Must come after fields and bind, which are a list and a mapping and would be refused
        // here.
        if (!value.isScalar()) {
            error = key + " must be a text";
            return false;
        }
        if (key == "nodes") {
            c.nodes = value.scalar();
            c.nodesLine = firstLine(value, lines);
        } else if (key == "on") {
            c.on = value.scalar();
        } else if (key == "component") {
            c.component = value.scalar();
        } else if (key == "hook") {
            c.hook = value.scalar();
        } else if (key == "run" || key == "then") {
            std::istringstream in(value.scalar());
            int at = firstLine(value, lines);
            for (std::string l; std::getline(in, l); ++at) (key == "run" ? c.run : c.then).push_back({at, l});
        } else {
            error = "unknown key '" + key + "' in check";
            return false;
        }
    }
    // Tested after the loop because the keys may come in any order. A run with empty text yields
    // no lines and is refused as well.
    if (c.run.empty()) {
        error = "a check needs run: its steps and the conditions that must hold";
        return false;
    }
    return true;
}

// Writes the samples of one course file; `texts` finds the en and tr text nodes of an entry.
template <class Texts>
std::string samplesOf(const std::string& dir, const std::string& fileName, const char* rowWord, Texts texts,
                      Tally& tally, Claims& claims) {
    const std::string path = dir + "/" + fileName;
    const scene::YamlNode doc = scene::loadYamlFile(path);
    // The file is read again as plain text because firstLine looks at the source lines themselves.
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
            // The row is not dropped: its samples are still written, and main fails the run by
            // this count.
            ++tally.mismatches;
        }
        const scene::YamlNode* checkNode = entry.find("check");
        course::Check check;
        std::string error;
        if (checkNode && enCode.empty()) error = "a check belongs to a row with a code sample";
        // readCheck sets `error` wherever it returns false, so the test below covers its failures
        // as well as a check on a row without code.
        if (checkNode && error.empty()) readCheck(*checkNode, lines, check, error);
        if (!error.empty()) {
            std::cerr << shown << ":" << checkNode->line() << ": " << where << ": " << error << "\n";
            ++tally.badChecks;
            // From here on a null checkNode stands for no usable check, so the row's samples are
            // written without a claim and the partly filled `check` is not used.
            checkNode = nullptr;
        }
        // Comes after the check's errors, so that a check on a row without code is still reported.
        if (enCode.empty()) continue;
        ++tally.rows;
        if (checkNode) ++tally.checkedRows;
        const scene::YamlNode* context = entry.find("context");
        // Both languages take the same path and get names of their own: row 12 becomes row_12_en
        // and row_12_tr.
        for (auto [lang, text, code] : {std::tuple{"en", en, &enCode}, std::tuple{"tr", tr, &trCode}}) {
            course::Sample s;
            s.file = shown;
            s.where = where + " (" + lang + ")";
            s.firstYamlLine = firstLine(*text, lines);
            if (context) s.context = context->scalar();
            s.lines = *code;
            out += course::wrap(s, std::string(rowWord) + "_" + id->scalar() + "_" + lang);
            ++tally.samples;
            if (!checkNode) continue;
            const std::string ns = std::string("claim_") + rowWord + "_" + id->scalar() + "_" + lang;
            std::string claim = course::wrapClaim(s, check, ns, error);
            // An empty result is how wrapClaim reports failure, with the reason in `error`.
            if (claim.empty()) {
                std::cerr << shown << ":" << checkNode->line() << ": " << where << ": " << error << "\n";
                ++tally.badChecks;
                break;
            }
            claims.code += claim;
            // The entry holds a function that makes the claim's world when called, so listing the
            // claims builds none of them.
            claims.table += "        {\"" + shown + "\", \"" + where + "\", \"" + lang +
                            "\", [](const std::string& dir) -> std::unique_ptr<claims::World> {\n"
                            "             return std::make_unique<" +
                            ns + "::Check>(\"" + s.file + " " + s.where + "\", \"" + lang +
                            "\", dir, claims::claimsSetup());\n         }},\n";
        }
    }
    return out;
}

// The samples bring no includes of their own, and the using directive lets them name the scene's
// types without a prefix.
const char* const kPreamble =
    R"(// Written by mentorel_course_check: the course's code samples, each in a component of its own.
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/api.h"

using namespace scene;
)";

// A path that cannot be opened leaves the stream failed, so nothing is written and the result is
// false.
bool write(const std::string& path, const std::string& body) {
    std::ofstream out(path);
    out << kPreamble << body;
    return static_cast<bool>(out);
}

// <memory> is needed for the unique_ptr and make_unique in the table's entries.
const char* const kClaimsPreamble =
    R"(// Written by mentorel_course_check: the course's samples that carry a check, each with its world.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "scene/api.h"

using namespace scene;
)";

// The claims' code comes before the function because the table names its namespaces. Without
// claims the function is still written and returns an empty list.
bool writeClaims(const std::string& path, const Claims& c, const char* function) {
    std::ofstream out(path);
    out << kClaimsPreamble << c.code << "\nstd::vector<claims::Claim> " << function << "() {\n    return {\n"
        << c.table << "    };\n}\n";
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage, 1 for a load or write failure, a bad check or differing code, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mentorel_course_check CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const std::string dir = argv[1], outDir = argv[2];
    Tally dialogue, topics;
    Claims dialogueClaims, topicsClaims;
    try {
        std::string d = samplesOf(
            dir, "dialogue.yaml", "row",
            [](const scene::YamlNode& e) {
                return std::pair{e.find("en"), e.find("tr")};
            },
            dialogue, dialogueClaims);
        std::string t = samplesOf(
            dir, "topics.yaml", "topic",
            [](const scene::YamlNode& e) {
                const scene::YamlNode* info = e.find("info");
                // The null pair's type is spelled out because two bare nullptrs would make a pair
                // of another type, and the two branches would not agree.
                return info ? std::pair{info->find("en"), info->find("tr")}
                            : std::pair<const scene::YamlNode*, const scene::YamlNode*>{nullptr, nullptr};
            },
            topics, topicsClaims);
        if (!write(outDir + "/dialogue_samples.cpp", d) || !write(outDir + "/topics_samples.cpp", t) ||
            !writeClaims(outDir + "/dialogue_claims.cpp", dialogueClaims, "dialogueClaims") ||
            !writeClaims(outDir + "/topics_claims.cpp", topicsClaims, "topicsClaims")) {
            std::cerr << "course check: cannot write into " << outDir << "\n";
            return 1;
        }
    } catch (const scene::LoadError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "course samples: " << dialogue.samples + topics.samples << " (" << dialogue.rows
              << " script rows and " << topics.rows << " topic summaries, each in English and Turkish); "
              << dialogue.checkedRows + topics.checkedRows << " of these rows carry a check\n";
    // Only totals are printed here; samplesOf has already named each row on stderr.
    if (dialogue.badChecks + topics.badChecks > 0) {
        std::cerr << dialogue.badChecks + topics.badChecks << " checks that cannot be run as written\n";
        return 1;
    }
    int mismatches = dialogue.mismatches + topics.mismatches;
    if (mismatches > 0) {
        std::cerr << mismatches << " rows whose code differs between the languages\n";
        return 1;
    }
    return 0;
}
