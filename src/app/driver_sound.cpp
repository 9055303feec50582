// The driver's `sounds`: the voices that are playing now, with their clip, place, pan, whether they loop
// and the seconds left (a looping voice has none).
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "scene/engine.h"
#include "scene/json.h"

namespace app {

std::optional<std::string> soundsCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty() || t[0] != "sounds") return std::nullopt;
    using scene::JsonObject;
    if (t.size() != 1) return JsonObject().str("error", "usage: sounds").done();
    scene::JsonArray voices;
    for (const scene::Sound::Voice& v : app.engine().sound().voices()) {
        JsonObject o;
        o.str("clip", v.clip)
            .raw("at", scene::JsonArray().num(v.at.x).num(v.at.y).num(v.at.z).done())
            .num("pan", v.pan)
            .boolean("loop", v.loop);
        if (!v.loop) o.num("remaining", v.remaining);
        voices.raw(o.done());
    }
    return JsonObject().raw("sounds", voices.done()).done();
}

}  // namespace app
