/*
 * Builds the topic catalogue from a YAML list and refuses the document at the first fault. Each
 * entry is checked and appended in order, so a topic's id is also its position in the list, which
 * is how other code indexes it. Checks that need the whole list, the topic count and clashes with
 * learned keys, come after the loop. Text and file input share build, where the name serves to
 * label errors.
 */
#include "topics/catalogue.h"

#include <set>

#include "progress/keys.h"
#include "scene/richtext.h"
#include "scene/yaml.h"

namespace topics {
namespace {

std::shared_ptr<const Catalogue> build(const scene::YamlNode& doc, const std::string& name) {
    scene::YamlReader r{name};
    if (!doc.isSequence()) r.fail(doc, "the catalogue must be a list of topics");
    auto cat = std::make_shared<Catalogue>();
    // Collects the keys seen so far to catch duplicates, and is used again after the loop for the
    // learned-key check.
    std::set<std::string> keys;
    for (const auto& entry : doc.items()) {
        if (!entry.isMapping()) r.fail(entry, "a topic must be a mapping");
        long long id = r.integer(r.require(entry, "id"), "id");
        std::string at = "topic " + std::to_string(id) + ": ";
        // The next id must equal the number of topics already read. After topics 0 and 1 the
        // expected id is 2: a 1 is reported as duplicate or out of order, a 3 as missing id 2.
        long long expected = static_cast<long long>(cat->topics.size());
        if (id < expected)
            r.fail(entry, at + "duplicate or out-of-order id (expected " + std::to_string(expected) + ")");
        if (id > expected) r.fail(entry, at + "missing id " + std::to_string(expected));
        // Refusing unknown keys catches a misspelt optional key such as "branch", which would
        // otherwise be silently ignored.
        for (const auto& [key, value] : entry.entries()) {
            // "context" and "check" are for the course check only (see content/README.md).
            if (key != "id" && key != "key" && key != "branch" && key != "name" && key != "info" &&
                key != "context" && key != "check")
                r.fail(value, at + "unknown key '" + key + "'");
        }
        Topic t;
        const scene::YamlNode& keyNode = r.require(entry, "key");
        t.key = r.text(keyNode, at + "key");
        if (t.key.empty()) r.fail(keyNode, at + "empty key");
        if (!keys.insert(t.key).second) r.fail(keyNode, at + "duplicate key '" + t.key + "'");
        // Topic keys share the store with other entries, so a key equal to a fixed one would make
        // two meanings use one entry.
        for (const char* fixed : progress::kFixedKeys)
            if (t.key == fixed) r.fail(keyNode, at + "the key '" + t.key + "' is a fixed store key");
        // The whole prefix is reserved, not just the practice keys in use.
        if (t.key.starts_with(progress::kPracticePrefix))
            r.fail(keyNode, at + "the key '" + t.key + "' starts like the practice keys");
        // An entry without a branch keeps the default set in Topic. A given one must be a valid
        // topic index, though it may name a topic further down the list.
        if (const scene::YamlNode* b = entry.find("branch")) {
            long long branch = r.integer(*b, at + "branch");
            if (branch < 0 || branch >= skillCount)
                r.fail(*b, at + "branch outside 0 to " + std::to_string(skillCount - 1));
            t.branch = static_cast<int>(branch);
        }
        // Fills both languages of one field; each is required, must not be empty and must have
        // balanced markup. It uses the current entry and its error prefix, so it is defined inside
        // the loop.
        auto texts = [&](const char* field, std::string& en, std::string& tr) {
            const scene::YamlNode& m = r.require(entry, field);
            for (const char* lang : {"en", "tr"}) {
                const scene::YamlNode& v = r.require(m, lang);
                const std::string& s = r.text(v, at + field + "." + lang);
                if (s.empty()) r.fail(v, at + "empty " + field + "." + lang);
                if (scene::parseRichText(s).unmatchedTags > 0)
                    r.fail(v, at + "unbalanced markup in " + field + "." + lang);
                (std::string(lang) == "en" ? en : tr) = s;
            }
        };
        texts("name", t.nameEn, t.nameTr);
        texts("info", t.infoEn, t.infoTr);
        cat->topics.push_back(std::move(t));
    }
    // The loop has already ruled out gaps, so a wrong count means that topics are lacking or
    // surplus at the end.
    if (cat->topics.size() != skillCount)
        r.fail(doc, "the catalogue has " + std::to_string(cat->topics.size()) + " topics, not " +
                        std::to_string(skillCount));
    // A key followed by the learned suffix must not be another topic's key.
    for (const auto& t : cat->topics) {
        // This has to wait for the full key set, because the clash may be with a later topic:
        // "abc" conflicts with a topic keyed "abcHasLearned" wherever it stands.
        if (keys.contains(progress::learnedKey(t.key)))
            r.fail(doc, "the key '" + t.key + "HasLearned' is taken by a topic");
    }
    return cat;
}

}  // namespace

std::shared_ptr<const Catalogue> parseCatalogue(const std::string& text, const std::string& name) {
    return build(scene::parseYaml(text, name), name);
}
std::shared_ptr<const Catalogue> loadCatalogue(const std::string& path) {
    return build(scene::loadYamlFile(path), path);
}

}  // namespace topics
