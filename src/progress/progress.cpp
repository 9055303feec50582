/*
 * Reads stored values and puts a default in place of those that break their key's rule, leaving
 * the store's value as it is. A read by fixed key looks up its range and hands over to the ranged
 * read; that one and userName report what they reject through refuse.
 */
#include "progress/progress.h"

#include <string_view>
#include <variant>

#include "scene/engine.h"
#include "scene/json.h"
#include "scene/log.h"

namespace progress {

Progress::Progress(scene::Engine& engine) : store_(engine.store()), log_(&engine.log()) {}

int32_t Progress::checked(const char* key) const {
    // Keys are compared as text, not as pointers. A key missing from the table is read without a
    // range check.
    for (const IntRange& range : kIntRanges)
        if (std::string_view(range.key) == key) return checked(std::string(key), range);
    return store_.getInt(key);
}

int32_t Progress::checked(const std::string& key, const IntRange& range) const {
    auto it = store_.all().find(key);
    if (it == store_.all().end()) return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second)) {
        // Both ends count: savedDialogue accepts 392 and refuses 393.
        if (*v >= range.min && *v <= range.max) return *v;
        refuse(key, std::to_string(*v),
               "outside " + std::to_string(range.min) + ".." + std::to_string(range.max) + "; read as 0");
    } else {
        const std::string& text = std::get<std::string>(it->second);
        // A long text is shown by its start: the line names the value, it need not carry all of it.
        refuse(key, scene::jsonString(text.substr(0, 40)) + (text.size() > 40 ? "..." : ""),
               "not a whole number; read as 0");
    }
    return 0;
}

std::string Progress::userName() const {
    auto it = store_.all().find(kUserName);
    if (it == store_.all().end()) return {};
    if (const auto* v = std::get_if<int32_t>(&it->second)) {
        refuse(kUserName, std::to_string(*v), "not a text; read as the empty name");
        return {};
    }
    return std::get<std::string>(it->second);
}

void Progress::refuse(const std::string& key, const std::string& value, const std::string& rule) const {
    // The log is tested first, so a reader without one never asks for the key's single report.
    if (log_ && store_.firstRefusal(key))
        log_->write("progress: the stored " + key + " " + value + " is " + rule);
}

}  // namespace progress
