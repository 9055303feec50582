#pragma once
// The pattern of a label a demo writes values into, in the learner's language: the scene puts it into the
// label from the interface texts, and the demo keeps it before it writes the first value. "{0}", "{1}", ...
// stand for whole numbers; "{0.00}" or "{0,00}" for a number with as many decimals as zeros, written with the
// decimal separator the pattern shows (a point in English, a comma in Turkish).
#include <initializer_list>
#include <string>
#include <string_view>

namespace demos {

// `pattern` with each placeholder replaced by its value; a placeholder without a value, or any other brace,
// is kept as it is.
std::string fillCaption(std::string_view pattern, std::initializer_list<double> values);
// `pattern` with every "{0}" replaced by `text` as it is.
std::string fillCaption(std::string_view pattern, std::string_view text);

}  // namespace demos
