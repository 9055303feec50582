#pragma once
// A small document tree over libyaml, with the line of every node, so that loaders can name the line of a
// fault. This is the one place that knows which YAML parser the project uses.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/load_error.h"

namespace scene {

class YamlNode {
public:
    enum class Kind { Null, Scalar, Sequence, Mapping };

    Kind kind() const { return kind_; }
    int line() const { return line_; }
    bool isScalar() const { return kind_ == Kind::Scalar; }
    bool isSequence() const { return kind_ == Kind::Sequence; }
    bool isMapping() const { return kind_ == Kind::Mapping; }
    // True for a plain (unquoted) scalar: only those may read as numbers or booleans.
    bool plain() const { return plain_; }
    const std::string& scalar() const { return scalar_; }
    const std::vector<YamlNode>& items() const { return items_; }
    const std::vector<std::pair<std::string, YamlNode>>& entries() const { return entries_; }
    // The value under `key` in a mapping, or nullptr.
    const YamlNode* find(std::string_view key) const;

private:
    friend class YamlBuilder;
    Kind kind_ = Kind::Null;
    int line_ = 0;
    bool plain_ = false;
    std::string scalar_;
    std::vector<YamlNode> items_;
    std::vector<std::pair<std::string, YamlNode>> entries_;
};

// Bounds that keep a hostile file from taking the loader's memory: a size far above the course's largest
// file (about 150 kB), and a number of values that grows with the size (beyond the first 4096, one per 4
// bytes; the course's densest files have one per 8), so the tree stays a small multiple of the text.
constexpr size_t kMaxYamlBytes = 4 * 1024 * 1024;
constexpr size_t kMaxYamlNodes = 250000;
constexpr size_t kMinBytesPerYamlNode = 4;

// Parses one YAML document. Throws LoadError naming `fileName` on malformed input, invalid UTF-8 (at its
// line), aliases, duplicate keys, non-scalar keys, nesting deeper than 64 levels, or more than the bounds.
YamlNode parseYaml(std::string_view text, const std::string& fileName);
// Reads and parses a file; a missing file is a LoadError too.
YamlNode loadYamlFile(const std::string& path);

// Typed reads of scalars, each refusing a value of the wrong type with the node's line.
struct YamlReader {
    std::string file;
    [[noreturn]] void fail(const YamlNode& at, const std::string& what) const {
        throw LoadError(file, at.line(), what);
    }
    const std::string& text(const YamlNode& n, std::string_view what) const;
    long long integer(const YamlNode& n, std::string_view what) const;
    double number(const YamlNode& n, std::string_view what) const;
    bool boolean(const YamlNode& n, std::string_view what) const;
    const YamlNode& require(const YamlNode& map, std::string_view key) const;
    // Refuses a mapping with a key outside `keys`; `what` names the mapping in the message.
    void onlyKeys(const YamlNode& map, std::initializer_list<std::string_view> keys,
                  std::string_view what) const;
};

}  // namespace scene
