// The course claims' generator: a check it cannot run as written is refused with its line and the reason,
// never turned into a check that does nothing.
#include "course_claims.h"

#include <gtest/gtest.h>

namespace {

// Hands small samples and checks to course::wrapClaim and examines its two results, the returned
// code and the error text. Each sample carries the same file, row and first YAML line, so cases
// differ in code, hook and steps. A refused check must give empty code and a reason, while an
// accepted one must give no error and code holding the expected fragments.
course::Sample sampleOf(const std::string& text) {
    course::Sample s;
    s.file = "content/dialogue.yaml";
    s.where = "row 7 (en)";
    s.firstYamlLine = 40;
    s.lines = course::codeLines(text);
    return s;
}

course::Check checkOf(std::string hook, std::vector<course::CheckLine> then,
                      std::vector<course::CheckLine> run) {
    course::Check c;
    c.hook = std::move(hook);
    c.then = std::move(then);
    c.run = std::move(run);
    return c;
}

TEST(CourseClaims, ChecksThatCannotRunAsWrittenAreRefusedWithTheReason) {
    const std::string statements = "log(\"Hi\");";
    const std::string members = "void onFrame() override { log(\"Hi\"); }";
    struct Case {
        std::string code;
        course::Check check;
        std::string reason;
    } cases[] = {
        {statements, checkOf("", {}, {{50, "jump Player"}}), "line 50: unknown step 'jump Player'"},
        {statements, checkOf("", {}, {{51, "frames"}}), "line 51: unknown step 'frames'"},
        {statements, checkOf("", {{52, "frames 1"}}, {{53, "frames 1"}}),
         "line 52: then: takes expect and do"},
        {members, checkOf("", {{54, "expect true"}}, {{55, "frames 1"}}),
         "then: is for a sample of statements"},
        {members, checkOf("onFrame", {}, {{56, "frames 1"}}), "hook: is for a sample of statements"},
        {statements, checkOf("onTick", {}, {{57, "frames 1"}}), "hook: 'onTick' is not a callback"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(course::wrapClaim(sampleOf(c.code), c.check, "ns", error), "") << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(CourseClaims, AClaimNamesItsCourseFileLineAndTheSampleRunsInItsHook) {
    course::Check check;
    check.hook = "onFrame";
    check.bind = {{"label", "Score"}};
    check.run = {{60, "tap Play"}, {61, "expect text(\"Score\") == \"1\""}};
    std::string error;
    std::string code = course::wrapClaim(sampleOf("log(\"Hi\");"), check, "ns", error);
    EXPECT_EQ(error, "");
    EXPECT_NE(
        code.find("void onFrame() override {\n#line 40 \"content/dialogue.yaml row 7 (en)\"\nlog(\"Hi\");"),
        std::string::npos)
        << code;
    EXPECT_NE(code.find("label(fixture.bind<decltype(label)>(\"Score\"))"), std::string::npos) << code;
    EXPECT_NE(code.find("tap(\"Play\");"), std::string::npos) << code;
    EXPECT_NE(code.find("expect((text(\"Score\") == \"1\"), \"text(\\\"Score\\\") == \\\"1\\\"\", 61);"),
              std::string::npos)
        << code;
}

}  // namespace
