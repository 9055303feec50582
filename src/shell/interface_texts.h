#pragma once
// The app's own interface texts (captions, rank names, notices, button names) in both languages, read once
// at start from content/interface.yaml. Components look a text up by its key in the stored language; a
// language code other than 0 and 1 finds nothing, so the scene's own text stays.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/component.h"

namespace scene {
class Engine;
}  // namespace scene

namespace shell {

struct InterfaceTexts {
    std::map<std::string, std::array<std::string, 2>> texts;  // key -> {English, Turkish}
    // The text under `key` for language 0 or 1; nullptr for an unknown key or any other language.
    const std::string* find(const std::string& key, int language) const;
};

// Reads and checks the file; throws scene::LoadError naming the file, the line and the fault.
std::shared_ptr<const InterfaceTexts> loadInterfaceTexts(const std::string& path);
std::shared_ptr<const InterfaceTexts> parseInterfaceTexts(const std::string& text, const std::string& name);

// The text under `key` in the stored language, or nothing (no texts given, unknown key, other language).
std::optional<std::string> interfaceText(scene::Engine& engine, const std::string& key);
// Replaces "{0}", "{1}", ... with the given values.
std::string fillIn(std::string pattern, const std::vector<std::string>& values);

// Sets the label (or plain text) of its node to the interface text under `key` when the scene is loaded
// and again when it is created; on a node with a dropdown, the text gives its options, separated by "|".
// `name` keys the accessible name of an icon button: shown as its tooltip and read out by the driver.
class InterfaceText : public scene::Component {
public:
    std::string key;
    std::string name;

    void onImport() override;
    void onCreate() override;

private:
    void applyText();
    void applyOptions(const std::string& text);
};

}  // namespace shell
