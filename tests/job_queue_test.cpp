// The queue the renderer makes its texts and pictures ahead on: each key once until taken, with a worker
// thread or, as in the browser, only when asked.
#include "scene/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

struct Job {
    std::string key;
    int value = 0;
};

TEST(JobQueue, AKeyRunsOnceUntilTakenAndFinishWaitsForEveryJob) {
    std::mutex gate;  // held: the worker is stuck in the first job, so the rest stay queued
    std::atomic<int> runs{0}, settles{0};
    gate.lock();
    scene::JobQueue<Job, int> jobs(
        [&](const Job& j) {
            std::lock_guard hold(gate);
            ++runs;
            return j.value * 10;
        },
        true, [&] { ++settles; });
    jobs.add({"a", 1});
    jobs.add({"b", 2});
    jobs.add({"a", 3});  // "a" is under way or queued: ignored
    EXPECT_TRUE(jobs.has("a"));
    EXPECT_FALSE(jobs.has("c"));
    gate.unlock();
    jobs.finish();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(jobs.has("a")) << "done but not taken";
    std::vector<int> done = jobs.take();
    EXPECT_EQ(done, (std::vector<int>{10, 20}));
    EXPECT_FALSE(jobs.has("a"));
    EXPECT_GE(settles, 1) << "the worker lets go once it runs dry";

    jobs.add({"a", 4});  // taken: may run again
    jobs.finish();
    EXPECT_EQ(jobs.take(), (std::vector<int>{40}));
}

TEST(JobQueue, WithoutAWorkerJobsRunOnlyWhenAskedAFewAtATime) {
    int runs = 0;
    scene::JobQueue<Job, int> jobs(
        [&](const Job& j) {
            ++runs;
            return j.value;
        },
        false);
    for (int i = 0; i < 5; ++i) jobs.add({std::to_string(i), i});
    EXPECT_TRUE(jobs.take().empty());
    jobs.runHere(2);
    EXPECT_EQ(jobs.take(), (std::vector<int>{0, 1}));
    jobs.finish();
    EXPECT_EQ(jobs.take(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(runs, 5);
}

}  // namespace
