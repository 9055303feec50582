/*
 * Reads the settings document, checks each value against a rule for its key, and builds the
 * outbound links from the result. Parsing and loading share build, which starts from the defaults
 * in Settings and overwrites only the keys present. The link functions put hosts into the address
 * unescaped, so they depend on the host check made while reading. settingsOf supplies the defaults
 * when the engine holds no settings.
 */
#include "shell/settings.h"

#include "scene/engine.h"
#include "scene/input_file.h"
#include "scene/log.h"
#include "scene/yaml.h"

namespace shell {
namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale and bytes of
// non-ASCII letters do not count.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A plain host name: dot-separated labels of letters, digits and inner hyphens. Nothing that could carry a
// path, a query, a port, credentials or a second URL into the link.
bool plainHost(const std::string& h) {
    // 253 characters for the whole name and 63 for a label are the length limits of DNS names.
    if (h.empty() || h.size() > 253) return false;
    size_t start = 0;
    // The bound includes h.size() so that a trailing dot is caught: for "a." the second round
    // starts at 2, finds an empty label and refuses it. For "a.b" the start moves to 4 after the
    // last label and the loop ends.
    while (start <= h.size()) {
        size_t end = h.find('.', start);
        if (end == std::string::npos) end = h.size();
        std::string label = h.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!isAlnum(c) && c != '-') return false;
        start = end + 1;
    }
    return true;
}

bool plainMail(const std::string& m) {
    size_t at = m.find('@');
    // Exactly one "@" is accepted, and it must have something before it; plainHost refuses an
    // empty part behind it.
    if (at == std::string::npos || at == 0 || m.find('@', at + 1) != std::string::npos) return false;
    for (size_t i = 0; i < at; ++i) {
        char c = m[i];
        if (!isAlnum(c) && c != '.' && c != '_' && c != '-' && c != '+') return false;
    }
    return plainHost(m.substr(at + 1));
}

// Percent-encodes everything but unreserved characters and "@", so the address stays one query value.
std::string queryValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would shift to a negative index into hex. "+" is
    // 0x2B, so it becomes "%" with hex[2] and hex[11], that is "%2B"; left as it is, a form query
    // would read it as a space.
    for (unsigned char c : s) {
        if (isAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::shared_ptr<const Settings> build(const scene::YamlNode& doc, const std::string& name) {
    scene::YamlReader r{name};
    auto s = std::make_shared<Settings>();
    // An empty document is valid and leaves every default in place.
    if (doc.kind() == scene::YamlNode::Kind::Null) return s;
    if (!doc.isMapping()) r.fail(doc, "the settings must be a mapping of key to value");
    struct Entry {
        const char* key;
        std::string Settings::*field;
        bool (*valid)(const std::string&);
        const char* rule;
    };
    // One row per accepted key, with its target field, its check and the wording for the error. A
    // new setting needs a row here, or its key is refused as unknown.
    static const Entry entries[] = {
        {"storeHost", &Settings::storeHost, plainHost, "a plain host name"},
        {"mailHost", &Settings::mailHost, plainHost, "a plain host name"},
        {"groupHost", &Settings::groupHost, plainHost, "a plain host name"},
        {"profileHost", &Settings::profileHost, plainHost, "a plain host name"},
        {"contactMail", &Settings::contactMail, plainMail, "a plain mail address"},
        {"adsGameId", &Settings::adsGameId,
         [](const std::string& v) {
             return v.size() == 7 && v.find_first_not_of("0123456789") == std::string::npos;
         },
         "seven decimal digits (quote it)"},
    };
    for (const auto& [key, value] : doc.entries()) {
        const Entry* e = nullptr;
        for (const auto& candidate : entries)
            if (key == candidate.key) e = &candidate;
        if (!e) r.fail(value, "unknown setting '" + key + "'");
        const std::string& v = r.text(value, key);
        // The value is stored only after its check has passed, and the message quotes both the
        // rule and the rejected text.
        if (!e->valid(v)) r.fail(value, key + " must be " + e->rule + ", not '" + v + "'");
        (*s).*(e->field) = v;
    }
    return s;
}

}  // namespace

std::shared_ptr<const Settings> parseSettings(const std::string& text, const std::string& name) {
    return build(scene::parseYaml(text, name), name);
}

std::shared_ptr<const Settings> loadSettings(const std::string& path, scene::DebugLog& log) {
    // Only a file that is not there gives the defaults: anything else at the path is refused by name.
    scene::InputFile file;
    std::string why, text;
    switch (scene::InputFile::open(path, scene::kMaxYamlBytes, file, why)) {
        case scene::InputFile::Outcome::Missing:
            log.notice("settings: " + path + " not found; using the built-in defaults");
            return std::make_shared<const Settings>();
        case scene::InputFile::Outcome::Refused:
            // The file's content has not been parsed at this point, so there is no line to name
            // and 0 is passed.
            throw scene::LoadError(path, 0, why);
        case scene::InputFile::Outcome::Opened:
            break;
    }
    if (!file.readAll(text, why)) throw scene::LoadError(path, 0, why);
    return build(scene::parseYaml(text, path), path);
}

// Returns a copy, so the caller can keep it independently of the engine's service.
Settings settingsOf(const scene::Engine& engine) {
    const Settings* s = engine.service<const Settings>();
    return s ? *s : Settings{};
}

std::string storePageUrl(const Settings& s) {
    return "https://" + s.storeHost + "/store/apps/details?id=" + kPackageId;
}

std::string mailFormUrl(const Settings& s) {
    return "https://" + s.mailHost + "/mail/u/0/?view=cm&fs=1&tf=&to=" + queryValue(s.contactMail) +
           "&su=Hello%20Tavrinox&body=Contact%20with%20us";
}

std::string groupPageUrl(const Settings& s) {
    return "https://" + s.groupHost + "/groups/tavrinox";
}

std::string profilePageUrl(const Settings& s) {
    return "https://" + s.profileHost + "/tavrinox";
}

}  // namespace shell
