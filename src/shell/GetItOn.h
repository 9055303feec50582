#pragma once
// The store button: a click opens the app's page in the platform's app store. The click listener is
// attached each time the button is enabled and detached when it is disabled, so the button works every time
// it is shown.
#include "scene/component.h"

namespace shell {

class GetItOn : public scene::Component {
public:
    void onEnable() override;
    void onDisable() override;
    void OpenStoreUrl();
};

}  // namespace shell
