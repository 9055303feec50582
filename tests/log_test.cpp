// The debug log keeps a bounded tail and tells the reader how much of it went unread.
#include "scene/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugLog, KeepsTheNewestLinesAndSaysHowManyWentUnread) {
    scene::DebugLog log(false);
    const size_t kept = scene::DebugLog::kKeptLines;
    log.write("read");
    EXPECT_EQ(log.drain(), std::vector<std::string>{"read"});
    for (size_t i = 0; i < kept + 5; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.all().size(), kept);
    auto lines = log.drain();
    ASSERT_EQ(lines.size(), kept + 1);
    EXPECT_EQ(lines.front(), "debug log: 5 older lines dropped");
    EXPECT_EQ(lines[1], "line 5");
    EXPECT_EQ(lines.back(), "line " + std::to_string(kept + 4));
    // Lines already read leave the store without any note.
    log.write("next");
    EXPECT_EQ(log.drain(), std::vector<std::string>{"next"});
    EXPECT_TRUE(log.drain().empty());
    EXPECT_EQ(log.all().back(), "next");
}

}  // namespace
