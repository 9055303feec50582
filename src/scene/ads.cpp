/*
 * Keeps the ad service's state in memory and tells listeners about changes through deliver, the
 * one path to them. Given an engine, it also simulates ads on that engine's frames: initialize
 * starts a countdown, advance runs it down and marks the test placement ready, and show puts up a
 * placeholder that a tap or the clock ends through finish. Without an engine there is no countdown
 * or placeholder, and changes come only from direct calls.
 */
#include "scene/ads.h"

#include <algorithm>

#include "scene/engine.h"

namespace scene {
namespace {

constexpr const char* kPlaceholderName = "AdPlaceholder";

// Receives the tap on the placeholder; a button listener needs a live component to call.
class PlaceholderTap : public Component {};

}  // namespace

const char* adResultName(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            return "failed";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Finished:
            return "finished";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return "failed";
}

// Matches against adResultName, so both directions share one set of names. The match is exact, and
// out is left untouched when it fails.
bool parseAdResult(const std::string& text, AdResult& out) {
    for (AdResult r : {AdResult::Failed, AdResult::Skipped, AdResult::Finished}) {
        if (text == adResultName(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

// The frame task captures this, so the service must live as long as the engine may run its tasks.
LocalAdsService::LocalAdsService(Engine* simulateIn) : engine_(simulateIn) {
    if (engine_) engine_->addFrameTask([this](double dt) { advance(dt); });
}

void LocalAdsService::addListener(AdsListener& listener) {
    // Dropping dead handles at each registration keeps the list from growing as listeners come and
    // go.
    std::erase_if(listeners_, [](const Handle<AdsListener>& h) { return !h; });
    Handle<AdsListener> handle = listener.listenerHandle();
    if (std::find(listeners_.begin(), listeners_.end(), handle) == listeners_.end())
        listeners_.push_back(std::move(handle));
}

void LocalAdsService::removeListener(const AdsListener& listener) {
    std::erase_if(listeners_, [&](const Handle<AdsListener>& h) { return !h || h.get() == &listener; });
}

size_t LocalAdsService::listenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const Handle<AdsListener>& h) { return bool(h); }));
}

// A listener that registers during a notice is not in the snapshot and first hears the next one.
template <class Notice>
void LocalAdsService::deliver(Notice notice) {
    // A listener may unregister itself or others while it is told: tell only those still registered and
    // alive.
    auto snapshot = listeners_;
    for (const auto& handle : snapshot) {
        AdsListener* l = handle.get();
        if (l && std::find(listeners_.begin(), listeners_.end(), handle) != listeners_.end()) notice(*l);
    }
}

void LocalAdsService::initialize(const std::string& gameId, bool testMode) {
    // Every new scene initialises again; what is ready stays ready.
    initialised_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // Calling again while the countdown runs starts it over at the full delay; a ready or showing
    // ad prevents that.
    if (engine_ && testMode_ && !isReady(kTestPlacement) && showing_.empty()) readyIn_ = kReadyDelay;
}

bool LocalAdsService::isReady(const std::string& placementId) const {
    return std::find(ready_.begin(), ready_.end(), placementId) != ready_.end();
}

void LocalAdsService::show(const std::string& placementId) {
    if (!isReady(placementId)) {
        reportError("the placement " + placementId + " is not ready");
        return;
    }
    // Taken off the ready list before the start notice goes out, so a listener that asks isReady
    // in onAdsStart gets false.
    std::erase(ready_, placementId);
    shown_.push_back(placementId);
    if (engine_) {
        // An ad still on screen is replaced, and the clock starts again from 0 for the new one.
        takeDownPlaceholder();
        showing_ = placementId;
        showingFor_ = 0;
        putUpPlaceholder();
    }
    deliver([&](AdsListener& l) { l.onAdsStart(placementId); });
}

void LocalAdsService::markReady(const std::string& placementId) {
    // A placement that is already ready gets no second entry, but its notice is still sent.
    if (!isReady(placementId)) ready_.push_back(placementId);
    deliver([&](AdsListener& l) { l.onAdsReady(placementId); });
}

void LocalAdsService::markUnready(const std::string& placementId) {
    std::erase(ready_, placementId);
}

void LocalAdsService::reportError(const std::string& message) {
    deliver([&](AdsListener& l) { l.onAdsError(message); });
}

void LocalAdsService::finish(const std::string& placementId, AdResult result) {
    // Only the placement on screen ends the simulated ad; any other id, and every headless call,
    // goes straight to the notice.
    if (!showing_.empty() && placementId == showing_) {
        takeDownPlaceholder();
        showing_.clear();
        // The simulated inventory refills a moment after each test ad.
        if (testMode_ && placementId == kTestPlacement) readyIn_ = kReadyDelay;
    }
    deliver([&](AdsListener& l) { l.onAdsFinish(placementId, result); });
}

void LocalAdsService::advance(double unscaledDelta) {
    if (readyIn_ >= 0) {
        readyIn_ -= unscaledDelta;
        if (readyIn_ <= 0) {
            // Reset before markReady, so a new countdown begun by a listener would not be
            // overwritten. With frames of 0.5 seconds, 1.5 falls to 1.0, 0.5 and 0, and the third
            // frame announces the ad.
            readyIn_ = -1;
            markReady(kTestPlacement);
        }
    }
    if (!showing_.empty()) {
        showingFor_ += unscaledDelta;
        if (showingFor_ >= kPlaceholderLength) finish(showing_, AdResult::Finished);
    }
}

void LocalAdsService::putUpPlaceholder() {
    // With no scene there is nothing to draw on, but show has already set showing_, so the clock
    // in advance still runs.
    if (!engine_ || !engine_->hasScene()) return;
    Scene& scene = engine_->scene();
    auto made = scene.makeNode(kPlaceholderName);
    // One node is image, label and button at once and spans the canvas, so its whole area is the
    // skip target.
    made->image.emplace().color = {0, 0, 0, 235};
    made->label.emplace().setText("Test ad / Test reklamı\nTap to skip / Geçmek için dokun");
    made->label->setColor({255, 255, 255, 255});
    made->label->setMaxSize(64);
    made->button.emplace();
    Node& node = scene.root().addChild(std::move(made));
    node.setRect({0, 0, kCanvasWidth, kCanvasHeight});
    Component& tap = node.attach(std::make_unique<PlaceholderTap>());
    std::string placement = showing_;
    // The listener holds its own copy of the placement, so a tap arriving after the ad has ended,
    // or after a different one replaced it, does nothing.
    node.button->onClick.attach({tap.handle(), "skip", [this, placement](const Arg&) {
                                     if (showing_ == placement) finish(placement, AdResult::Skipped);
                                 }});
    placeholder_ = node.handle();
}

void LocalAdsService::takeDownPlaceholder() {
    if (Node* n = placeholder_.get()) {
        n->setActive(false);
        n->scene().remove(*n);
    }
    placeholder_ = {};
}

}  // namespace scene
