#pragma once
// Connects the app to the advertising service: registers as its listener and initialises it when it starts,
// shows the skippable video when asked and the service has one ready, and logs the service's notices. How an
// ad ended grants nothing. It unregisters when it is destroyed, so the service never calls a dead listener.
#include <string>

#include "scene/ads.h"
#include "scene/component.h"

namespace shell {

class InitializeAdsScript : public scene::Component, public scene::AdsListener {
public:
    std::string gameId;  // empty: the ads game identifier of the settings
    std::string skipableID = "video";
    bool testMode = false;

    InitializeAdsScript() = default;
    InitializeAdsScript(const InitializeAdsScript& other);

    void onStart() override;
    void onDestroy() override;
    void ShowSkipableVideo();

    void onAdsReady(const std::string& placementId) override;
    void onAdsError(const std::string& message) override;
    void onAdsStart(const std::string& placementId) override;
    void onAdsFinish(const std::string& placementId, scene::AdResult result) override;

private:
    scene::AdsService* registeredWith_ = nullptr;
};

}  // namespace shell
