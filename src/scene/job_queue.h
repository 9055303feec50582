#pragma once
// Jobs run on a worker thread, each key at most once until what it made is taken; without a worker (the
// browser build has no threads) they run a few at a time on the caller's thread, when asked. The renderer
// makes its texts and pictures ahead of the frames that show them so.
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace scene {

// Job has a `std::string key`.
template <class Job, class Done>
class JobQueue {
public:
    using Run = std::function<Done(const Job&)>;
    // `settled` runs on the worker each time the queue has run dry, to let go of what the jobs held.
    JobQueue(Run run, bool worker, std::function<void()> settled = {})
        : run_(std::move(run)), settledHook_(std::move(settled)), hasWorker_(worker) {
        if (hasWorker_) worker_ = std::thread([this] { work(); });
    }
    ~JobQueue() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Ignored while a job of the same key is queued, under way or done and not taken.
    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            if (!keys_.insert(job.key).second) return;
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    bool has(const std::string& key) const {
        std::lock_guard lock(mutex_);
        return keys_.count(key) > 0;
    }
    // What is done, in the order it was done; its keys may be added again.
    std::vector<Done> take() {
        std::lock_guard lock(mutex_);
        std::vector<Done> out;
        for (auto& [key, done] : done_) {
            keys_.erase(key);
            out.push_back(std::move(done));
        }
        done_.clear();
        return out;
    }
    // Without a worker: up to `jobs` jobs, here.
    void runHere(int jobs) {
        std::unique_lock lock(mutex_);
        for (int i = 0; !hasWorker_ && i < jobs && runNext(lock); ++i) {
        }
    }
    // Until every job added is done.
    void finish() {
        if (!hasWorker_) return runHere(std::numeric_limits<int>::max());
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    }

private:
    // The next job, run unlocked; false when there is none.
    bool runNext(std::unique_lock<std::mutex>& lock) {
        if (queue_.empty()) return false;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        Done done = run_(job);
        lock.lock();
        --running_;
        done_.emplace_back(std::move(job.key), std::move(done));
        return true;
    }
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            runNext(lock);
            if (!queue_.empty()) continue;
            if (settledHook_) {
                lock.unlock();
                settledHook_();
                lock.lock();
            }
            if (queue_.empty() && running_ == 0) settled_.notify_all();
        }
    }

    Run run_;
    std::function<void()> settledHook_;
    const bool hasWorker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, settled_;
    std::deque<Job> queue_;
    std::unordered_set<std::string> keys_;
    std::vector<std::pair<std::string, Done>> done_;
    int running_ = 0;
    bool stop_ = false;
    std::thread worker_;  // last: it starts once the rest is made
};

}  // namespace scene
