/*
 * Changes widget state and tells listeners about it, and edits the text and caret of input fields.
 * A setter limits the value to its range where it has one, returns if nothing changed, and stores
 * the new value before firing, so a listener that sets the same value again does not cause a
 * second fire. The editing methods start from caretAt(), which turns the raw `caret` into a usable
 * byte offset. Offsets are in bytes while columns are in characters, and the local helpers convert
 * between them.
 */
#include "scene/widgets.h"

#include <algorithm>

#include "scene/component.h"

namespace scene {

void Event::detach(const Component* receiver, const std::string& operation) {
    std::erase_if(listeners_, [&](const Listener& l) {
        return l.receiver.get() == receiver && l.operation == operation;
    });
}

void Event::fire(const Arg& value) {
    // A listener may attach or detach listeners: call the ones present at the start that are still attached.
    auto snapshot = listeners_;
    // Iterating the copy keeps the loop and the running callable valid when a listener changes
    // `listeners_`. Ids are compared because positions shift on detach.
    for (auto& l : snapshot) {
        bool attached = std::any_of(listeners_.begin(), listeners_.end(),
                                    [&](const Listener& m) { return m.id == l.id; });
        if (!attached || !l.receiver || !l.call) continue;
        l.call(value);
    }
}

void Event::attach(const Component& receiver, std::function<void()> call) {
    // The operation name is empty, so detaching `receiver` with an empty name removes all
    // listeners attached this way.
    attach(Listener{receiver.handle(), "", [call = std::move(call)](const Arg&) { call(); }});
}

void Toggle::set(bool on) {
    if (on == isOn) return;
    isOn = on;
    onChange.fire(on ? 1 : 0);
}

void Dropdown::set(int index) {
    if (options.empty()) return;
    // An empty list has returned by now; otherwise the upper bound would be -1, below the lower
    // one.
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value) return;
    value = index;
    onChange.fire(value);
}

void Slider::set(float v) {
    // Ordering the bounds keeps std::clamp defined when `min` exceeds `max`: a range from 10 to 0
    // clamps to 0..10.
    v = std::clamp(v, std::min(min, max), std::max(min, max));
    if (v == value) return;
    value = v;
    onChange.fire(value);
}

void Scrollbar::set(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == value) return;
    value = v;
    onChange.fire(value);
}

namespace {

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The start of the line holding byte `at`, and the end of it (its line feed, or the text's end).
size_t lineStartOf(const std::string& s, size_t at) {
    // The search starts before `at`, since a line feed at `at` ends this line. In "ab\ncd", 2
    // gives 0 and 3 gives 3. At 0, the subtraction would wrap round and search the whole text.
    size_t feed = at == 0 ? std::string::npos : s.rfind('\n', at - 1);
    return feed == std::string::npos ? 0 : feed + 1;
}
size_t lineEndOf(const std::string& s, size_t at) {
    size_t feed = s.find('\n', at);
    return feed == std::string::npos ? s.size() : feed;
}

size_t characters(const std::string& s, size_t from, size_t to) {
    size_t n = 0;
    // Counting only bytes that begin a character makes a two-byte letter one column.
    for (size_t i = from; i < to; ++i) n += !continuation(s[i]);
    return n;
}

// The byte `column` characters into the line starting at `start`, or the line's end when it is shorter.
size_t atColumn(const std::string& s, size_t start, size_t column) {
    const size_t end = lineEndOf(s, start);
    size_t i = start;
    for (size_t c = 0; i < end && c < column; ++c)
        for (++i; i < end && continuation(s[i]); ++i) {
        }
    return i;
}

}  // namespace

size_t InputField::caretAt() const {
    if (!multiLine) return text.size();
    // The default npos becomes the text's end here.
    size_t at = std::min(caret, text.size());
    while (at > 0 && at < text.size() && continuation(text[at])) --at;
    return at;
}

size_t InputField::caretLine() const {
    const size_t at = caretAt();
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

size_t InputField::caretColumn() const {
    const size_t at = caretAt();
    return characters(text, lineStartOf(text, at), at);
}

void InputField::insert(const std::string& utf8) {
    // A pasted CR LF counts as one line feed; a one-line field takes the lines joined by spaces.
    std::string typed;
    typed.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        // The CR is dropped and the LF after it is handled on the next pass; a lone CR becomes a
        // line feed below.
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        if (c == '\r') c = '\n';
        if (c == '\n' && !multiLine) c = ' ';
        typed += c;
    }
    const size_t at = caretAt();
    text.insert(at, typed);
    if (multiLine) caret = at + typed.size();
}

void InputField::eraseBack() {
    size_t at = caretAt();
    if (at == 0) return;
    size_t from = at - 1;
    while (from > 0 && continuation(text[from])) --from;
    text.erase(from, at - from);  // a line feed too: the line joins the one above
    if (multiLine) caret = from;
}

void InputField::moveLeft() {
    size_t at = caretAt();
    if (at == 0) return;
    for (--at; at > 0 && continuation(text[at]); --at) {
    }
    caret = at;
}

void InputField::moveRight() {
    size_t at = caretAt();
    if (at >= text.size()) return;
    for (++at; at < text.size() && continuation(text[at]); ++at) {
    }
    caret = at;
}

void InputField::moveUp() {
    const size_t at = caretAt(), start = lineStartOf(text, at);
    if (start == 0) {
        caret = 0;
        return;
    }
    // `start - 1` is the line feed ending the line above. The column comes from the present caret,
    // so passing through a shorter line reduces it for later moves.
    caret = atColumn(text, lineStartOf(text, start - 1), characters(text, start, at));
}

void InputField::moveDown() {
    const size_t at = caretAt(), end = lineEndOf(text, at);
    if (end >= text.size()) {
        caret = text.size();
        return;
    }
    // When the text ends in a line feed, `end + 1` equals its size, and the caret lands on the
    // empty last line.
    caret = atColumn(text, end + 1, characters(text, lineStartOf(text, at), at));
}

void InputField::lineStart() {
    caret = lineStartOf(text, caretAt());
}

void InputField::lineEnd() {
    caret = lineEndOf(text, caretAt());
}

}  // namespace scene
