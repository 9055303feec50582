/*
 * Turns YAML text into a tree of YamlNode values and reads typed values out of it. parseYaml
 * checks size and encoding before the parser starts; YamlBuilder then pulls libyaml's events one
 * at a time, and build recurses along with them, each call consuming just the events of its own
 * node. Whoever pulls an event owns it and deletes it, also before a throw. A fault leaves as a
 * LoadError, so no partial tree is returned. YamlReader works on the finished tree and reports
 * through fail.
 */
#include "scene/yaml.h"

#include <yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "scene/input_file.h"
#include "scene/numbers.h"
#include "scene/utf8.h"

namespace scene {

// Compares the entries in file order. A node that is not a mapping has no entries, so the answer
// is nullptr. The pointer leads into this node's own storage and must not outlive it.
const YamlNode* YamlNode::find(std::string_view key) const {
    for (const auto& [k, v] : entries_) {
        if (k == key) return &v;
    }
    return nullptr;
}

// One libyaml parser for a single pass over one text. The parser reads the text in place and file_
// is a reference, so both must outlive the builder.
class YamlBuilder {
public:
    // The node limit grows with the text up to a ceiling: 1000 bytes allow 4096 + 250 = 4346
    // nodes, and from 983616 bytes on the limit stays at 250000.
    YamlBuilder(std::string_view text, const std::string& file)
        : file_(file), maxNodes_(std::min(kMaxYamlNodes, 4096 + text.size() / kMinBytesPerYamlNode)) {
        yaml_parser_initialize(&parser_);
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
    }
    ~YamlBuilder() { yaml_parser_delete(&parser_); }

    YamlNode document() {
        yaml_event_t ev;
        next(ev, YAML_STREAM_START_EVENT);
        yaml_event_delete(&ev);
        pull(ev);
        if (ev.type == YAML_STREAM_END_EVENT) {
            yaml_event_delete(&ev);
            return YamlNode{};
        }
        expect(ev, YAML_DOCUMENT_START_EVENT);
        yaml_event_delete(&ev);
        pull(ev);
        YamlNode root = build(ev, 0);
        pull(ev);
        expect(ev, YAML_DOCUMENT_END_EVENT);
        yaml_event_delete(&ev);
        pull(ev);
        if (ev.type != YAML_STREAM_END_EVENT) {
            // The line is copied first, because deleting the event clears its marks.
            int line = static_cast<int>(ev.start_mark.line) + 1;
            yaml_event_delete(&ev);
            throw LoadError(file_, line, "only one YAML document is allowed");
        }
        yaml_event_delete(&ev);
        return root;
    }

private:
    // A failed parse leaves no event to delete, so this can throw at once. libyaml counts lines
    // from 0, hence the + 1.
    void pull(yaml_event_t& ev) {
        if (!yaml_parser_parse(&parser_, &ev)) {
            std::string what = parser_.problem ? parser_.problem : "malformed YAML";
            if (parser_.context) what = std::string(parser_.context) + ": " + what;
            throw LoadError(file_, static_cast<int>(parser_.problem_mark.line) + 1, what);
        }
    }
    void expect(yaml_event_t& ev, yaml_event_type_t type) {
        if (ev.type != type) {
            int line = static_cast<int>(ev.start_mark.line) + 1;
            yaml_event_delete(&ev);
            throw LoadError(file_, line, "unexpected YAML structure");
        }
    }
    void next(yaml_event_t& ev, yaml_event_type_t type) {
        pull(ev);
        expect(ev, type);
    }

    // Builds the node that starts with `ev` (consumed here), recursing into collections.
    YamlNode build(yaml_event_t& ev, int depth) {
        YamlNode node;
        node.line_ = static_cast<int>(ev.start_mark.line) + 1;
        // Keys count too: the text "a: 1" costs three nodes, for the mapping, the key and the
        // value.
        if (++nodes_ > maxNodes_) {
            yaml_event_delete(&ev);
            throw LoadError(
                file_, node.line_,
                "more than " + std::to_string(maxNodes_) + " values, the bound for a file of this size");
        }
        // The root has depth 0, so a value inside 64 nested lists passes and one inside 65 is
        // refused. This also bounds the recursion.
        if (depth > 64) {
            yaml_event_delete(&ev);
            throw LoadError(file_, node.line_, "nesting deeper than 64 levels");
        }
        switch (ev.type) {
            case YAML_SCALAR_EVENT: {
                node.kind_ = YamlNode::Kind::Scalar;
                node.scalar_.assign(reinterpret_cast<const char*>(ev.data.scalar.value),
                                    ev.data.scalar.length);
                node.plain_ = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
                // Quoted text stays a Scalar even when it is empty or reads null. scalar_ keeps
                // the spelling of a Null node, so an unquoted ~ used as a key is stored as "~".
                if (node.plain_ && (node.scalar_.empty() || node.scalar_ == "~" || node.scalar_ == "null")) {
                    node.kind_ = YamlNode::Kind::Null;
                }
                yaml_event_delete(&ev);
                return node;
            }
            case YAML_SEQUENCE_START_EVENT: {
                node.kind_ = YamlNode::Kind::Sequence;
                yaml_event_delete(&ev);
                for (;;) {
                    yaml_event_t item;
                    pull(item);
                    if (item.type == YAML_SEQUENCE_END_EVENT) {
                        yaml_event_delete(&item);
                        node.items_.shrink_to_fit();  // long lists keep no growth slack
                        return node;
                    }
                    node.items_.push_back(build(item, depth + 1));
                }
            }
            case YAML_MAPPING_START_EVENT: {
                node.kind_ = YamlNode::Kind::Mapping;
                yaml_event_delete(&ev);
                for (;;) {
                    yaml_event_t key;
                    pull(key);
                    if (key.type == YAML_MAPPING_END_EVENT) {
                        yaml_event_delete(&key);
                        node.entries_.shrink_to_fit();
                        return node;
                    }
                    YamlNode k = build(key, depth + 1);
                    if (k.kind_ == YamlNode::Kind::Sequence || k.kind_ == YamlNode::Kind::Mapping) {
                        throw LoadError(file_, k.line_, "a mapping key must be a plain value");
                    }
                    // Checked before the value is read, so a repeated key stops the load instead
                    // of hiding an entry. Keys compare by text alone: a quoted and an unquoted a
                    // are duplicates.
                    if (node.find(k.scalar_))
                        throw LoadError(file_, k.line_, "duplicate key '" + k.scalar_ + "'");
                    yaml_event_t value;
                    pull(value);
                    node.entries_.emplace_back(k.scalar_, build(value, depth + 1));
                }
            }
            case YAML_ALIAS_EVENT:
                yaml_event_delete(&ev);
                throw LoadError(file_, node.line_, "aliases are not supported");
            default:
                yaml_event_delete(&ev);
                throw LoadError(file_, node.line_, "unexpected YAML structure");
        }
    }

    yaml_parser_t parser_;
    const std::string& file_;
    size_t maxNodes_;
    size_t nodes_ = 0;
};

YamlNode parseYaml(std::string_view text, const std::string& fileName) {
    if (text.size() > kMaxYamlBytes)
        throw LoadError(fileName, 0,
                        "is larger than " + std::to_string(kMaxYamlBytes) + " bytes (it has " +
                            std::to_string(text.size()) + ")");
    // The parser finds bad bytes ahead of the line it has reached, so name their line here.
    if (size_t bad = firstInvalidUtf8(text); bad != std::string_view::npos) {
        int line =
            1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(bad), '\n'));
        char byte[8];
        // Without the cast, a byte such as C3 could widen as a negative char and print with
        // leading Fs.
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[bad]));
        throw LoadError(fileName, line, std::string("invalid UTF-8 (byte ") + byte + ")");
    }
    YamlBuilder builder(text, fileName);
    return builder.document();
}

YamlNode loadYamlFile(const std::string& path) {
    return parseYaml(readInputFile(path, kMaxYamlBytes), path);
}

// An unquoted null or an empty value is refused as text, while an unquoted 12 is accepted and read
// as "12".
const std::string& YamlReader::text(const YamlNode& n, std::string_view what) const {
    if (!n.isScalar()) fail(n, std::string(what) + " must be a text");
    return n.scalar();
}

// from_chars must use up the whole text: 12 passes, but 12a stops at the a and is refused, as are
// +5 and a number too large for long long.
long long YamlReader::integer(const YamlNode& n, std::string_view what) const {
    if (n.isScalar() && n.plain()) {
        long long v = 0;
        const auto& s = n.scalar();
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) return v;
    }
    fail(n, std::string(what) + " must be a whole number");
}

double YamlReader::number(const YamlNode& n, std::string_view what) const {
    if (n.isScalar() && n.plain()) {
        double v = 0;
        if (parseDecimal(n.scalar(), v) && std::isfinite(v)) return v;
    }
    fail(n, std::string(what) + " must be a number");
}

bool YamlReader::boolean(const YamlNode& n, std::string_view what) const {
    if (n.isScalar() && n.plain()) {
        if (n.scalar() == "true") return true;
        if (n.scalar() == "false") return false;
    }
    fail(n, std::string(what) + " must be true or false");
}

// A key whose value is Null counts as present and is returned. The reference points into map,
// which must outlive it.
const YamlNode& YamlReader::require(const YamlNode& map, std::string_view key) const {
    if (!map.isMapping()) fail(map, "expected a mapping with '" + std::string(key) + "'");
    const YamlNode* v = map.find(key);
    if (!v) fail(map, "missing '" + std::string(key) + "'");
    return *v;
}

// Keys absent from the mapping raise nothing here; require covers those. An entry stores no line
// for its key, so the message carries the line of the value.
void YamlReader::onlyKeys(const YamlNode& map, std::initializer_list<std::string_view> keys,
                          std::string_view what) const {
    if (!map.isMapping()) fail(map, std::string(what) + " must be a mapping");
    for (const auto& entry : map.entries()) {
        const std::string& key = entry.first;
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            fail(entry.second, "unknown " + std::string(what) + " key '" + key + "'");
    }
}

}  // namespace scene
