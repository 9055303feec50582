#pragma once
// The topic catalogue: 109 topics with their tree key, branch and bilingual name and description.
#include <memory>
#include <string>
#include <vector>

#include "progress/course.h"

namespace topics {

inline constexpr int skillCount = progress::kTopicCount;

struct Topic {
    std::string key;  // the tree node's name, from which its store keys are formed
    int branch = -1;  // the section row the topic hangs from in the tree; -1 for the root
    std::string nameEn, nameTr, infoEn, infoTr;
};

struct Catalogue {
    std::vector<Topic> topics;
};

// Reads and checks the catalogue; throws scene::LoadError naming the file, the id and the fault.
std::shared_ptr<const Catalogue> loadCatalogue(const std::string& path);
std::shared_ptr<const Catalogue> parseCatalogue(const std::string& text, const std::string& name);

}  // namespace topics
