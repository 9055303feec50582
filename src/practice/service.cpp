// The app's practice service, made when something first asks for it, and its one background check: a
// write answer built and run on a thread of its own while the frames go on.
#include <chrono>
#include <future>
#include <thread>

#include "practice/practice.h"
#include "scene/engine.h"

namespace practice {

// The running check: its thread writes `verdict` and then `done`; the frame's thread reads them once
// `done` is set, and joins.
struct Service::Job {
    PendingCheck check;
    Verdict verdict;
    std::atomic<bool> done{false};
    std::thread thread;
};

Service::Service(std::shared_ptr<const Course> course, Environment env, scene::KeyValueStore& store)
    : course_(std::move(course)),
      checker_(std::move(env)),
      session_(*course_, checker_, store, [this] { return today_ >= 0 ? today_ : systemToday(); }) {}

Service::~Service() {
    if (job_ && job_->thread.joinable()) {
        checker_.stop();  // the child is killed; the verdict is dropped unrecorded with the app
        job_->thread.join();
    }
}

int Service::startCheck(const Exercise& e, std::vector<std::string> values, Lang lang, Checker::Form form) {
    if (running()) return 0;
    settle();  // a check that ended but was not taken yet is recorded before the next starts
    // Looked at here, on the frame's thread, so that the check's thread only reads what it finds.
    checker_.canWrite();
    auto job = std::make_unique<Job>();
    job->check = PendingCheck{&e, lang, form, ++started_};
    lastSettled_.reset();
    Job* j = job.get();
    j->thread = std::thread([this, j, values = std::move(values)] {
        j->verdict = checker_.check(*j->check.exercise, values, j->check.lang, j->check.form);
        j->done = true;
    });
    job_ = std::move(job);
    return started_;
}

bool Service::running() const {
    return job_ && !job_->done;
}

const PendingCheck* Service::pending() const {
    return running() ? &job_->check : nullptr;
}

std::optional<FinishedCheck> Service::settle() {
    if (!job_ || !job_->done) return std::nullopt;
    job_->thread.join();
    const PendingCheck check = job_->check;
    Verdict verdict = std::move(job_->verdict);
    job_.reset();
    FinishedCheck finished{check,
                           session_.record(*check.exercise, std::move(verdict), check.lang, check.form)};
    lastSettled_ = finished;
    return finished;
}

std::optional<FinishedCheck> Service::wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return settle();
}

namespace {
// The course file read ahead on a thread of its own (serviceAhead): in a frame, reading it took about 6 ms.
struct CourseReading {
    std::shared_future<std::shared_ptr<const Course>> course;  // shared: a failure rethrows at each ask
};
}  // namespace

Service* serviceAhead(scene::Engine& engine) {
#ifdef __EMSCRIPTEN__
    return serviceOf(engine);  // no threads in the browser build
#else
    if (Service* made = engine.service<Service>()) return made;
    const Environment* env = engine.service<const Environment>();
    if (!env) return nullptr;
    const CourseReading* reading = engine.service<const CourseReading>();
    if (!reading) {
        auto started = std::make_shared<CourseReading>();
        started->course = std::async(std::launch::async, loadExercises, env->contentDir + "/exercises.yaml");
        engine.provide<const CourseReading>(started);
        return nullptr;
    }
    using namespace std::chrono_literals;
    return reading->course.wait_for(0s) == std::future_status::ready ? serviceOf(engine) : nullptr;
#endif
}

Service* serviceOf(scene::Engine& engine) {
    if (Service* made = engine.service<Service>()) return made;
    const Environment* env = engine.service<const Environment>();
    if (!env) return nullptr;
    // Read ahead, or being read: taken (waited for) here; else read now.
    const CourseReading* reading = engine.service<const CourseReading>();
    auto course = reading ? reading->course.get() : loadExercises(env->contentDir + "/exercises.yaml");
    auto service = std::make_shared<Service>(std::move(course), *env, engine.store());
    // A background check's result is recorded in the first frame after it ends, whether or not a screen
    // is open to show it.
    engine.addFrameTask([weak = std::weak_ptr<Service>(service)](double) {
        if (auto s = weak.lock()) s->settle();
    });
    engine.provide<Service>(service);
    return engine.service<Service>();
}

}  // namespace practice
