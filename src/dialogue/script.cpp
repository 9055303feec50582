/*
 * Turns the YAML list of panels into one shared Script whose en, tr and panels line up, so that
 * index k in each is panel k. Both entry points end in build, which takes the panels in file order
 * and checks each as it reads it, with topicList for the topic keys. The first fault ends the load
 * by exception, so no caller gets a partial script.
 */
#include "dialogue/script.h"

#include <set>
#include <sstream>

#include "scene/richtext.h"
#include "scene/yaml.h"

namespace dialogue {
namespace {

std::vector<int> topicList(const scene::YamlNode& n, const scene::YamlReader& r, const std::string& what) {
    if (!n.isSequence()) r.fail(n, what + " must be a list of topic indexes");
    std::vector<int> out;
    for (const auto& item : n.items()) {
        // Stays a long long until the range check has passed, so that a huge number cannot wrap
        // into a valid topic when narrowed to int. An empty list passes, and repeats are kept.
        long long t = r.integer(item, what);
        if (t < 0 || t >= progress::kTopicCount)
            r.fail(item, what + " names topic " + std::to_string(t) + ", outside 0 to " +
                             std::to_string(progress::kTopicCount - 1));
        out.push_back(static_cast<int>(t));
    }
    return out;
}

std::shared_ptr<const Script> build(const scene::YamlNode& doc, const std::string& name) {
    scene::YamlReader r{name};
    if (!doc.isSequence()) r.fail(doc, "the script must be a list of panels");
    auto script = std::make_shared<Script>();
    for (const auto& entry : doc.items()) {
        if (!entry.isMapping()) r.fail(entry, "a panel must be a mapping with id, en and tr");
        long long id = r.integer(r.require(entry, "id"), "id");
        std::string at = "panel " + std::to_string(id) + ": ";
        // The rows stored so far give the id due now: after panels 0 to 4, id 3 is out of order
        // and id 7 reports 5 as missing.
        long long expected = static_cast<long long>(script->en.size());
        if (id < expected)
            r.fail(entry, at + "duplicate or out-of-order id (expected " + std::to_string(expected) + ")");
        if (id > expected) r.fail(entry, at + "missing id " + std::to_string(expected));
        // Keys left out keep the defaults: no break point, no topics.
        PanelData data;
        for (const auto& [key, value] : entry.entries()) {
            // The context is the learner's own declarations that the row's code sample may use, the check
            // what running the sample must show: for the course check only.
            if (key == "id" || key == "en" || key == "tr" || key == "context" || key == "check") continue;
            if (key == "breakPoint") {
                data.breakPoint = r.boolean(value, "breakPoint");
            } else if (key == "unlocks") {
                data.unlocks = topicList(value, r, at + "unlocks");
            } else if (key == "learns") {
                data.learns = topicList(value, r, at + "learns");
            } else {
                // A misspelt key stops the load instead of silently losing its setting.
                r.fail(value, at + "unknown key '" + key + "'");
            }
        }
        for (const char* lang : {"en", "tr"}) {
            const scene::YamlNode& t = r.require(entry, lang);
            const std::string& text = r.text(t, at + lang);
            if (text.empty()) r.fail(t, at + "empty " + lang + " text");
            // The parse only checks the tags; the row is stored with its markup.
            if (scene::parseRichText(text).unmatchedTags > 0)
                r.fail(t, at + "unbalanced markup in the " + lang + " text");
            (std::string(lang) == "en" ? script->en : script->tr).push_back(text);
        }
        script->panels.push_back(std::move(data));
    }
    // Catches a list that ends early or runs on, which the id checks cannot see.
    if (script->en.size() != kPanelCount)
        r.fail(doc, "the script has " + std::to_string(script->en.size()) + " panels, not " +
                        std::to_string(kPanelCount));
    return script;
}

}  // namespace

std::shared_ptr<const Script> parseScript(const std::string& text, const std::string& name) {
    return build(scene::parseYaml(text, name), name);
}

std::shared_ptr<const Script> loadScript(const std::string& path) {
    return build(scene::loadYamlFile(path), path);
}

}  // namespace dialogue
