#include "app/cli.h"

#include <charconv>

namespace app {

const char* usageText() {
    return "usage: mentorel [--headless] [--data-dir DIR] [--scene FILE] [--script FILE] [--seed N]\n"
           "                [--screen WxH] [--fullscreen] [--content DIR]\n";
}

bool parseCommandLine(const std::vector<std::string>& args, AppOptions& o, bool& help, std::string& error) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.headless = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scenePath)) return false;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed needs a whole number";
                return false;
            }
        } else if (a == "--screen") {
            if (!value(v)) return false;
            auto x = v.find('x');
            int w = 0, h = 0;
            bool good = x != std::string::npos;
            if (good) {
                auto r1 = std::from_chars(v.data(), v.data() + x, w);
                auto r2 = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
                good = r1.ec == std::errc() && r1.ptr == v.data() + x && r2.ec == std::errc() &&
                       r2.ptr == v.data() + v.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
            }
            if (!good) {
                error = "--screen needs WIDTHxHEIGHT, for instance 1920x1080";
                return false;
            }
            o.screenWidth = w;
            o.screenHeight = h;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace app
