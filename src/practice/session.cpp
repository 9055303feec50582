// Recording answers: the result and wrong tries of each exercise, its review box and due day, the daily
// streak and the mastered flags, all in the store under the practice keys of progress/keys.h. Every value
// read back is held to its range, so a stray stored value cannot break the queue.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "practice/practice.h"
#include "progress/keys.h"
#include "scene/store.h"
#include "topics/catalogue.h"

namespace practice {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int daysFromCivil(int y, unsigned m, unsigned d) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Division that rounds down for negative years too: -1 gives era -1, where plain division
    // would give 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: April
    // gives 155 / 5 = 31, May 308 / 5 = 61.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<int>(doe) - 719468;
}

// The inverse of daysFromCivil; parseDate relies on the two agreeing, so change them together.
void civilFromDays(int z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, and without it the division would give
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// A value outside the range reads as 0, not as the nearest bound, even where min is 1. A box of 0
// therefore means no valid box is stored, and due() passes such an exercise over.
int readIn(const scene::KeyValueStore& s, const std::string& key, int min, int max) {
    int v = s.getInt(key);
    return v < min || v > max ? 0 : v;
}

// Any day a device may be set to, as a day number.
constexpr int kMinDay = 0, kMaxDay = 2000000;

}  // namespace

const char* resultName(Result r) {
    switch (r) {
        case Result::None:
            return "none";
        case Result::Tried:
            return "tried";
        case Result::Passed:
            return "passed";
        case Result::PassedWithHelp:
            return "passed with help";
    }
    return "?";
}

// The day number of the local calendar date, so a new day begins at the device's own midnight and
// not at midnight UTC.
int systemToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

bool parseDate(const std::string& text, int& day) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // Exactly three conversions must succeed. The length rules out "2024-3-5"; `tail` rules out
    // "2024-03-5x", which has ten characters but makes the count 4.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) return false;
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    // `day` is written before the date is confirmed, so it changes even when the answer is false:
    // 2023-02-30 comes back as 2 March and is refused.
    day = daysFromCivil(y, m, d);
    int yy = 0;
    unsigned mm = 0, dd = 0;
    civilFromDays(day, yy, mm, dd);
    return yy == y && mm == m && dd == d;  // no 31 April
}

std::string formatDate(int day) {
    int y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char buf[32];  // room for any int year, as the compiler checks at -O3
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
    return buf;
}

Session::Session(const Course& course, const Checker& checker, scene::KeyValueStore& store, Today today)
    : course_(course), checker_(checker), store_(store), today_(std::move(today)) {}

Result Session::result(const Exercise& e) const {
    // The stored number is cast straight to Result, so the bound of 3 must move if Result gains a
    // higher value; otherwise that value would read back as None.
    return static_cast<Result>(readIn(store_, progress::practiceResultKey(e.id), 0, 3));
}
int Session::wrongTries(const Exercise& e) const {
    return readIn(store_, progress::practiceTriesKey(e.id), 0, 1000000);
}
int Session::box(const Exercise& e) const {
    return readIn(store_, progress::practiceBoxKey(e.id), 1, kBoxes);
}
int Session::dueDay(const Exercise& e) const {
    return readIn(store_, progress::practiceDueKey(e.id), kMinDay, kMaxDay);
}

// Checks on the calling thread and returns when the verdict is recorded. Service runs the checker
// elsewhere and hands the verdict to record() itself.
Feedback Session::answer(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                         Checker::Form form) {
    return record(e, checker_.check(e, values, lang, form), lang, form);
}

Feedback Session::record(const Exercise& e, Verdict verdict, Lang lang, Checker::Form form) {
    Feedback f;
    f.verdict = std::move(verdict);
    f.right = f.verdict.right;
    // An answer that could not be judged costs nothing: tries, box, due day and streak stay as
    // they are, and the learner's present standing is returned.
    if (f.verdict.unjudged) {
        f.result = result(e);
        f.wrongTries = wrongTries(e);
        return f;
    }
    ++recorded_;
    const Texts& texts =
        form == Checker::Form::Fallback ? e.write.fallback.texts[static_cast<int>(lang)] : e.text(lang);
    const int day = today_();
    int tries = wrongTries(e);
    Result before = result(e);
    int newBox = box(e);
    if (f.right) {
        // Two wrong tries showed the answer: passing now is with help. A pass never lowers a better one.
        Result now = tries >= 2 ? Result::PassedWithHelp : Result::Passed;
        // Done before the box is chosen: an exercise once solved alone, then missed twice and
        // passed, keeps Passed and climbs from box 1 instead of staying there.
        if (before == Result::Passed && now == Result::PassedWithHelp) now = Result::Passed;
        f.result = now;
        store_.setInt(progress::practiceResultKey(e.id), static_cast<int>(now));
        // Solved with help it comes back soon; solved alone it climbs a box (a new exercise counts as box 1).
        newBox = now == Result::PassedWithHelp ? 1 : std::min(std::max(newBox, 1) + 1, kBoxes);
        // A pass closes the round, so the hint and the shown answer have to be earned again by new
        // wrong tries.
        tries = 0;
        const int last = readIn(store_, progress::kPracticeStreakDay, kMinDay, kMaxDay);
        const int streak = readIn(store_, progress::kPracticeStreak, 0, kMaxDay);
        // Only the first pass of a day moves the streak. With a last day of 100 and a streak of 4,
        // a pass on day 101 makes it 5, and one on day 103 starts again at 1.
        if (last != day) {
            store_.setInt(progress::kPracticeStreak, last == day - 1 && streak > 0 ? streak + 1 : 1);
            store_.setInt(progress::kPracticeStreakDay, day);
        }
        // mastered() reads results back from the store, so this exercise's result has to be
        // written before the call.
        if (mastered(e.topic)) store_.setInt(progress::practiceMasteredKey(e.topic), 1);
    } else {
        ++tries;
        // A miss after a pass leaves the pass standing, though the box still falls to 1 and the
        // exercise comes round again sooner or later by its new due day.
        f.result = before == Result::None ? Result::Tried : before;
        if (before == Result::None)
            store_.setInt(progress::practiceResultKey(e.id), static_cast<int>(Result::Tried));
        newBox = 1;
        // `tries` already counts this answer: the first miss brings the hint, the second adds the
        // answer itself.
        if (tries >= 1) f.hint = texts.hint;
        if (tries >= 2) f.answer = shownAnswer(e, lang, form);
    }
    f.wrongTries = tries;
    store_.setInt(progress::practiceTriesKey(e.id), tries);
    store_.setInt(progress::practiceBoxKey(e.id), newBox);
    // Both branches leave newBox between 1 and kBoxes, which keeps the index in bounds. The clamp
    // keeps the day within what dueDay() accepts; a later one would read back as 0 and be due at
    // once.
    store_.setInt(progress::practiceDueKey(e.id), std::clamp(day + kBoxDays[newBox - 1], kMinDay, kMaxDay));
    // An answer is rare and worth keeping at once, not only at the end of the frame.
    store_.commit();
    return f;
}

std::string Session::draft(const Exercise& e) const {
    const std::string key = progress::practiceDraftKey(e.id);
    return store_.has(key) ? store_.getText(key) : e.write.templateCode;
}

void Session::keepDraft(const Exercise& e, const std::string& code) {
    const std::string key = progress::practiceDraftKey(e.id);
    // Code equal to the template is not stored, so draft() follows the template if the course
    // changes it. Code over the size limit also removes the draft kept before.
    if (code == e.write.templateCode || code.size() > kMaxCodeBytes)
        store_.remove(key);
    else
        store_.setText(key, code);
}

std::vector<const Exercise*> Session::due() const {
    std::vector<std::pair<int, const Exercise*>> due;
    const int day = today_();
    for (const Exercise& e : course_.exercises)
        if (box(e) > 0 && dueDay(e) <= day) due.emplace_back(dueDay(e), &e);
    // The longest overdue come first, and the stable sort keeps course order among those due on
    // the same day. The pointers returned lead into course_.exercises and last only as long as it
    // does.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Exercise*> out;
    for (const auto& d : due) out.push_back(d.second);
    return out;
}

int Session::streak() const {
    const int last = readIn(store_, progress::kPracticeStreakDay, kMinDay, kMaxDay);
    const int day = today_();
    // A streak still stands the day after its last pass, since today can extend it: a last day of
    // 100 counts on days 100 and 101 and gives 0 on 102. A last day in the future, as after the
    // clock is set back, gives 0.
    if (!store_.has(progress::kPracticeStreakDay) || last < day - 1 || last > day) return 0;
    return readIn(store_, progress::kPracticeStreak, 0, kMaxDay);
}

bool Session::mastered(int topic) const {
    auto exercises = course_.ofTopic(topic);
    // Without this, all_of over an empty list would call a topic with no exercises mastered.
    if (exercises.empty()) return false;
    return std::all_of(exercises.begin(), exercises.end(), [&](const Exercise* e) {
        Result r = result(*e);
        return r == Result::Passed || r == Result::PassedWithHelp;
    });
}

std::vector<SectionLine> Session::sections(const topics::Catalogue& catalogue) const {
    const auto& topics = catalogue.topics;
    auto sectionOf = [&](int t) {
        // Up the branches to the row that hangs from the root.
        for (int guard = 0; guard < 200 && t > 0 && topics[static_cast<size_t>(t)].branch > 0; ++guard)
            t = topics[static_cast<size_t>(t)].branch;
        return t;
    };
    std::vector<SectionLine> out;
    for (size_t t = 0; t < topics.size(); ++t)
        if (topics[t].branch == 0) out.push_back({static_cast<int>(t), 0, 0});
    for (const Exercise& e : course_.exercises) {
        // The cast turns a negative topic into a huge number, so this one test skips both ends of
        // the range.
        if (static_cast<size_t>(e.topic) >= topics.size()) continue;
        int s = sectionOf(e.topic);
        for (SectionLine& line : out)
            if (line.section == s) {
                ++line.total;
                Result r = result(e);
                if (r == Result::Passed || r == Result::PassedWithHelp) ++line.passed;
            }
    }
    return out;
}

// Each entry is one whole answer in the form the checker takes, with a string for each value:
// indexes for Choose and Order, code for Write.
std::vector<std::vector<std::string>> Session::wrongAnswers(const Exercise& e, Lang lang) {
    auto indexes = [](const std::vector<int>& order) {
        std::vector<std::string> out;
        for (int k : order) out.push_back(std::to_string(k));
        return out;
    };
    std::vector<std::vector<std::string>> out;
    switch (e.shape) {
        case Shape::Choose:
            for (size_t k = 0; k < e.text(lang).options.size(); ++k)
                if (std::find(e.answer.begin(), e.answer.end(), static_cast<int>(k)) == e.answer.end())
                    out.push_back({std::to_string(k)});
            break;
        case Shape::Fill:
            out = e.fill.wrong;
            break;
        case Shape::Order:
            for (const auto& o : e.wrongOrders) out.push_back(indexes(o));
            break;
        case Shape::Number:
            for (double v : e.wrongNumbers) out.push_back({std::to_string(v)});
            break;
        case Shape::Tune:
            for (const auto& v : e.tune.wrong) {
                // A pick among values is answered by the index of its choice.
                auto at = std::find(e.tune.values.begin(), e.tune.values.end(), v);
                // With the values "0.2" and "0.5", a wrong "0.5" is sent as "1"; a value that is
                // not in the list is sent as it stands.
                out.push_back({e.tune.values.empty() || at == e.tune.values.end()
                                   ? v
                                   : std::to_string(at - e.tune.values.begin())});
            }
            break;
        case Shape::Write:
            for (const auto& code : e.write.wrong) out.push_back({code});
            break;
    }
    return out;
}

// Gives the right answer in the form a learner's answer arrives in, whereas shownAnswer() gives
// text to read. The fallback form is settled before the shape is looked at. Each blank needs at
// least one accepted answer and an Order exercise at least one order, since front() on an empty
// list is undefined.
std::vector<std::string> Session::reference(const Exercise& e, Checker::Form form) {
    if (form == Checker::Form::Fallback) {
        std::vector<std::string> out;
        for (const auto& b : e.write.fallback.blanks) out.push_back(b.front());
        return out;
    }
    std::vector<std::string> out;
    switch (e.shape) {
        case Shape::Choose:
            for (int k : e.answer) out.push_back(std::to_string(k));
            break;
        case Shape::Fill:
            for (const auto& b : e.fill.blanks) out.push_back(b.front());
            break;
        case Shape::Order:
            for (int k : e.orders.front()) out.push_back(std::to_string(k));
            break;
        case Shape::Number: {
            char buf[64];
            // Up to ten significant digits without trailing zeros: 0.5 gives "0.5", where
            // std::to_string would give "0.500000".
            std::snprintf(buf, sizeof buf, "%.10g", e.number);
            out.push_back(buf);
            break;
        }
        case Shape::Tune:
            if (e.tune.values.empty()) {
                out.push_back(e.tune.answer);
            } else {
                // The answer has to be one of the values; if it were not, the index would be one
                // past the last.
                auto it = std::find(e.tune.values.begin(), e.tune.values.end(), e.tune.answer);
                out.push_back(std::to_string(it - e.tune.values.begin()));
            }
            break;
        case Shape::Write:
            out.push_back(e.write.reference);
            break;
    }
    return out;
}

std::string Session::shownAnswer(const Exercise& e, Lang lang, Checker::Form form) {
    const Texts& t = e.text(lang);
    // Puts the first accepted answer of each blank in place of its numbered mark: "{0} + {1}" with
    // "a" and "b" becomes "a + b".
    auto filled = [](const Fill& f) {
        std::string code = f.code;
        for (size_t k = 0; k < f.blanks.size(); ++k) {
            const std::string mark = "{" + std::to_string(k) + "}";
            for (size_t at = code.find(mark); at != std::string::npos; at = code.find(mark, at + 1))
                code.replace(at, mark.size(), f.blanks[k].front());
        }
        return code;
    };
    if (form == Checker::Form::Fallback) return filled(e.write.fallback);
    std::string out;
    switch (e.shape) {
        case Shape::Choose:
            for (int k : e.answer) out += (out.empty() ? "" : "\n") + t.options[static_cast<size_t>(k)];
            return out;
        case Shape::Fill:
            return filled(e.fill);
        case Shape::Order:
            // The lines are shown in the order e.lines holds them; e.orders is not consulted.
            for (const std::string& l : e.lines) out += (out.empty() ? "" : "\n") + l;
            return out;
        case Shape::Number:
            return reference(e).front();
        case Shape::Tune:
            if (!e.tune.values.empty()) {
                auto it = std::find(e.tune.values.begin(), e.tune.values.end(), e.tune.answer);
                // choices and values run in parallel: the index found in one picks the learner's
                // wording in the other.
                return t.choices[static_cast<size_t>(it - e.tune.values.begin())];
            }
            return e.tune.answer;
        case Shape::Write:
            return e.write.reference;
    }
    return out;
}

}  // namespace practice
