#pragma once
// The advertising service the app reaches through the engine's services. The app registers listeners,
// initialises the service once per scene with its game identifier and a test flag, asks whether a placement
// is ready and shows it; the service answers with four notices: ready, error, started, finished.
//
// Listeners are held by handle, as nodes and components are: one that dies without unregistering is
// skipped and dropped, never called.
#include <string>
#include <vector>

#include "scene/handle.h"

namespace scene {

class Engine;
class Node;

enum class AdResult { Failed, Skipped, Finished };
const char* adResultName(AdResult result);
// "failed", "skipped" or "finished"; false for anything else.
bool parseAdResult(const std::string& text, AdResult& out);

class AdsListener {
public:
    AdsListener() = default;
    // A copy is a listener of its own, registered nowhere.
    AdsListener(const AdsListener&) : AdsListener() {}
    AdsListener& operator=(const AdsListener&) { return *this; }
    virtual ~AdsListener() = default;
    Handle<AdsListener> listenerHandle() const { return Handle<AdsListener>(life_.watch()); }
    virtual void onAdsReady(const std::string& placementId) = 0;
    virtual void onAdsError(const std::string& message) = 0;
    virtual void onAdsStart(const std::string& placementId) = 0;
    virtual void onAdsFinish(const std::string& placementId, AdResult result) = 0;

private:
    Lifetime<AdsListener> life_{this};
};

class AdsService {
public:
    virtual ~AdsService() = default;
    // Registering the same listener twice keeps one entry.
    virtual void addListener(AdsListener& listener) = 0;
    virtual void removeListener(const AdsListener& listener) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual void show(const std::string& placementId) = 0;
};

// The service as this app ships it: no network. Headless, placements become ready, fail and finish only
// when told to (the driver's `ads` commands). With `simulate` set (the window app) and the test flag given at
// initialisation, "video" turns ready a moment after initialisation, and showing it covers the screen with a
// placeholder that the learner can skip and that finishes by itself after a few seconds.
class LocalAdsService : public AdsService {
public:
    static constexpr double kReadyDelay = 1.5;       // seconds after initialisation
    static constexpr double kPlaceholderLength = 5;  // seconds a simulated ad runs when nobody skips it
    static constexpr const char* kTestPlacement = "video";

    // `simulateIn`: the engine of the window app, whose frames run the simulation; null headless.
    explicit LocalAdsService(Engine* simulateIn = nullptr);

    void addListener(AdsListener& listener) override;
    void removeListener(const AdsListener& listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    // Shows a ready placement (it stays not ready until it is reported ready again) and delivers the start
    // notice; a placement that is not ready gives an error notice instead.
    void show(const std::string& placementId) override;

    // What the driver and the simulation make the service do; each delivers its notice to every listener.
    void markReady(const std::string& placementId);
    void markUnready(const std::string& placementId);
    void reportError(const std::string& message);
    void finish(const std::string& placementId, AdResult result);

    // The simulation's clock: real seconds since the last frame.
    void advance(double unscaledDelta);

    bool initialised() const { return initialised_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    // Listeners registered and still alive.
    size_t listenerCount() const;
    const std::vector<std::string>& shown() const { return shown_; }
    // The placement on screen in the simulation, empty when none.
    const std::string& showing() const { return showing_; }

private:
    template <class Notice>
    void deliver(Notice notice);
    void putUpPlaceholder();
    void takeDownPlaceholder();

    Engine* engine_;
    bool initialised_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::vector<Handle<AdsListener>> listeners_;
    std::vector<std::string> ready_;
    std::vector<std::string> shown_;
    double readyIn_ = -1;  // simulation: seconds until "video" turns ready, negative when nothing is due
    std::string showing_;
    double showingFor_ = 0;
    // The placeholder node; a scene reload frees it, which the handle notices.
    Handle<Node> placeholder_;
};

}  // namespace scene
