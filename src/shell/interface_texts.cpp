/*
 * Turns a checked YAML document into a map of text pairs and serves lookups from it. Both parse
 * and load go through build, and the finished map is reached as an engine service. interfaceText
 * joins that map with the stored language, and InterfaceText components use it to write into
 * whatever widget their node has. A lookup that finds nothing leaves the widget untouched.
 */
#include "shell/interface_texts.h"

#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/node.h"
#include "scene/richtext.h"
#include "scene/yaml.h"

namespace shell {
namespace {

// The code after each r.fail relies on it not returning: a missing language, for example, would
// otherwise be dereferenced a line later.
std::shared_ptr<const InterfaceTexts> build(const scene::YamlNode& doc, const std::string& name) {
    scene::YamlReader r{name};
    if (!doc.isMapping()) r.fail(doc, "the interface texts must be a mapping of keys to {en, tr}");
    auto out = std::make_shared<InterfaceTexts>();
    for (const auto& [key, value] : doc.entries()) {
        if (!value.isMapping()) r.fail(value, key + ": expected {en: ..., tr: ...}");
        r.onlyKeys(value, {"en", "tr"}, key);
        std::array<std::string, 2> pair;
        // The order here fixes the array index, which is also the stored language code: 0 is
        // English, 1 is Turkish.
        const char* langs[] = {"en", "tr"};
        for (size_t i = 0; i < 2; ++i) {
            const scene::YamlNode* v = value.find(langs[i]);
            if (!v) r.fail(value, key + ": no " + langs[i] + " text");
            pair[i] = r.text(*v, key + "." + langs[i]);
            if (pair[i].empty()) r.fail(*v, key + ": empty " + langs[i]);
            if (scene::parseRichText(pair[i]).unmatchedTags > 0)
                r.fail(*v, key + ": unbalanced markup in " + langs[i]);
        }
        out->texts[key] = std::move(pair);
    }
    return out;
}

}  // namespace

const std::string* InterfaceTexts::find(const std::string& key, int language) const {
    // The pair has just two elements, so any other code must be turned away before it is used as
    // an index.
    if (language != 0 && language != 1) return nullptr;
    auto it = texts.find(key);
    return it == texts.end() ? nullptr : &it->second[static_cast<size_t>(language)];
}

std::shared_ptr<const InterfaceTexts> parseInterfaceTexts(const std::string& text, const std::string& name) {
    return build(scene::parseYaml(text, name), name);
}
std::shared_ptr<const InterfaceTexts> loadInterfaceTexts(const std::string& path) {
    return build(scene::loadYamlFile(path), path);
}

// The language is read from the store on each call, so a change shows at the next lookup. The
// result is a copy and does not depend on the map staying alive.
std::optional<std::string> interfaceText(scene::Engine& engine, const std::string& key) {
    const InterfaceTexts* texts = engine.service<const InterfaceTexts>();
    if (!texts) return std::nullopt;
    const std::string* t = texts->find(key, progress::Progress(engine).language());
    if (!t) return std::nullopt;
    return *t;
}

std::string fillIn(std::string pattern, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        std::string slot = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted value; otherwise a value containing its own slot
        // would be replaced forever. For example, "{0}: {1}/{2}" with "Intro", "3", "9" becomes
        // "Intro: 3/9".
        for (size_t at = pattern.find(slot); at != std::string::npos;
             at = pattern.find(slot, at + values[i].size())) {
            pattern.replace(at, slot.size(), values[i]);
        }
    }
    return pattern;
}

void InterfaceText::onImport() {
    // A node shown later already carries its text while hidden, so the screen can be prepared ahead of
    // its first opening; onCreate sets it again for a language chosen in between.
    applyText();
}

void InterfaceText::onCreate() {
    const InterfaceTexts* texts = engine().service<const InterfaceTexts>();
    // Unknown keys are logged here and not in applyText, which runs twice for a node. An unset key
    // is skipped, and without any texts nothing is logged.
    for (const std::string* k : {&key, &name}) {
        if (!k->empty() && texts && !texts->texts.contains(*k))
            engine().log().write("InterfaceText: no text under '" + *k + "'");
    }
    applyText();
}

void InterfaceText::applyText() {
    scene::Node& n = node();
    if (!key.empty()) {
        if (std::optional<std::string> t = interfaceText(engine(), key)) {
            // The first widget found wins: a node with both a dropdown and a label gets only its
            // options replaced.
            if (n.dropdown)
                applyOptions(*t);
            else if (n.label)
                n.label->setText(*t);
            else if (n.text)
                n.text->text = *t;
        }
    }
    if (!name.empty() && n.button) {
        if (std::optional<std::string> t = interfaceText(engine(), name)) n.button->name = *t;
    }
}

void InterfaceText::applyOptions(const std::string& text) {
    scene::Node& n = node();
    std::vector<std::string> options;
    for (size_t from = 0;;) {
        // "A|B|C" gives three options; a text without a bar gives one, and a trailing bar adds an
        // empty last one.
        size_t bar = text.find('|', from);
        options.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // The scene's choice is an index into the options, so the text must give as many.
    if (options.size() != n.dropdown->options.size()) {
        engine().log().write("InterfaceText: '" + key + "' gives " + std::to_string(options.size()) +
                             " options, the dropdown has " + std::to_string(n.dropdown->options.size()));
        return;
    }
    n.dropdown->options = std::move(options);
    // The options were replaced under an unchanged choice index, so the visible choice has to be
    // refreshed.
    scene::showChoice(n);
}

}  // namespace shell
