// Driver commands for the local advertising service: make it report a placement ready or not, an error or
// the end of an ad, each delivering its notice to the registered listeners; and read its state.
//
//   ads ready PLACEMENT | ads unready PLACEMENT | ads error [MESSAGE...] | ads finish PLACEMENT RESULT | ads
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "scene/ads.h"
#include "scene/json.h"

namespace app {

std::optional<std::string> adsCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty() || t[0] != "ads") return std::nullopt;
    using scene::JsonObject;
    auto error = [](const std::string& what) { return JsonObject().str("error", what).done(); };
    auto* ads = dynamic_cast<scene::LocalAdsService*>(app.engine().service<scene::AdsService>());
    if (!ads) return error("this app has no local advertising service");
    const std::string ok = R"({"ok": true})";
    if (t.size() == 1) {
        scene::JsonArray shown;
        for (const auto& p : ads->shown()) shown.str(p);
        return JsonObject()
            .raw("ads", JsonObject()
                            .boolean("initialised", ads->initialised())
                            .str("gameId", ads->gameId())
                            .boolean("testMode", ads->testMode())
                            .num("listeners", static_cast<double>(ads->listenerCount()))
                            .raw("shown", shown.done())
                            .done())
            .done();
    }
    const std::string& sub = t[1];
    if (sub == "ready" || sub == "unready") {
        if (t.size() != 3) return error("usage: ads " + sub + " PLACEMENT");
        if (sub == "ready") {
            ads->markReady(t[2]);
        } else {
            ads->markUnready(t[2]);
        }
        return ok;
    }
    if (sub == "error") {
        std::string message;
        for (size_t i = 2; i < t.size(); ++i) message += (i > 2 ? " " : "") + t[i];
        ads->reportError(message);
        return ok;
    }
    if (sub == "finish") {
        scene::AdResult result{};
        if (t.size() != 4 || !scene::parseAdResult(t[3], result))
            return error("usage: ads finish PLACEMENT failed|skipped|finished");
        ads->finish(t[2], result);
        return ok;
    }
    return error(
        "usage: ads [ready PLACEMENT | unready PLACEMENT | error MESSAGE | finish PLACEMENT RESULT]");
}

}  // namespace app
