#include "shell/InitializeAdsScript.h"

#include "scene/engine.h"
#include "shell/settings.h"

namespace shell {

// A copy is a new listener: it registers when it starts, not through the original's registration.
InitializeAdsScript::InitializeAdsScript(const InitializeAdsScript& other)
    : scene::Component(other),
      scene::AdsListener(),
      gameId(other.gameId),
      skipableID(other.skipableID),
      testMode(other.testMode) {}

void InitializeAdsScript::onStart() {
    scene::AdsService* ads = engine().service<scene::AdsService>();
    if (!ads) {
        engine().log().write("InitializeAdsScript: no advertising service in this build");
        return;
    }
    ads->addListener(*this);
    registeredWith_ = ads;
    ads->initialize(gameId.empty() ? settingsOf(engine()).adsGameId : gameId, testMode);
}

void InitializeAdsScript::onDestroy() {
    if (registeredWith_) registeredWith_->removeListener(*this);
    registeredWith_ = nullptr;
}

void InitializeAdsScript::ShowSkipableVideo() {
    scene::AdsService* ads = engine().service<scene::AdsService>();
    if (ads && ads->isReady(skipableID)) {
        ads->show(skipableID);
    } else {
        engine().log().write("Rewarded video is not ready at the moment! Please try again later!");
    }
}

void InitializeAdsScript::onAdsReady(const std::string& placementId) {
    scene::AdsService* ads = engine().service<scene::AdsService>();
    if (ads && ads->isReady(placementId)) engine().log().write("Ads Service Ready");
}

void InitializeAdsScript::onAdsError(const std::string& message) {
    engine().log().write("ad failed to start: " + message);
}

void InitializeAdsScript::onAdsStart(const std::string&) {}

// Watching an ad, skipping it or a failure: none of them changes anything in the app.
void InitializeAdsScript::onAdsFinish(const std::string&, scene::AdResult) {}

}  // namespace shell
