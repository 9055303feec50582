#pragma once
// The app's outbound addresses and service identifiers: one small file read at start (content/settings.yaml),
// every key optional, with the defaults below. The paths and queries of the links are fixed here; only hosts,
// the contact address and the ads game identifier are settings.
#include <memory>
#include <string>

namespace scene {
class DebugLog;
class Engine;
}  // namespace scene

namespace shell {

struct Settings {
    std::string storeHost = "play.google.com";      // the platform's app store
    std::string mailHost = "mail.google.com";       // the web-mail service of the contact form
    std::string groupHost = "www.facebook.com";     // the social network of the maker's group page
    std::string profileHost = "www.instagram.com";  // the photo-sharing network of the maker's profile
    std::string contactMail = "contact@tavrinox.example";
    std::string adsGameId = "0000000";  // seven digits issued by the ads service
};

// Reads the file; a missing file gives the defaults and one log line, a broken one a scene::LoadError that
// names the file, the line and the fault (an unknown key, a host that is not a plain host name, ...).
std::shared_ptr<const Settings> loadSettings(const std::string& path, scene::DebugLog& log);
std::shared_ptr<const Settings> parseSettings(const std::string& text, const std::string& name);
// The settings the engine was given, or the defaults when it was given none.
Settings settingsOf(const scene::Engine& engine);

inline constexpr const char* kPackageId = "com.tavrinox.mentorel";

std::string storePageUrl(const Settings& s);
std::string mailFormUrl(const Settings& s);
std::string groupPageUrl(const Settings& s);
std::string profilePageUrl(const Settings& s);

}  // namespace shell
