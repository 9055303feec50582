#pragma once
// Outbound links (the store page, contact pages). The app hands over a URL; the opener never runs a shell.
#include <string>
#include <vector>

namespace scene {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& url) = 0;
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    std::vector<std::string> opened_;
};

// Headless runs and tests: remembers the URLs only.
class RecordingLinkOpener : public LinkOpener {
public:
    void open(const std::string& url) override { opened_.push_back(url); }
};

// The desktop and the browser: hands an https URL to the system browser without waiting for it and without a
// shell; other schemes are refused.
class DesktopLinkOpener : public LinkOpener {
public:
    void open(const std::string& url) override;
};

}  // namespace scene
