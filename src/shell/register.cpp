/*
 * Ties each shell component class to the name under which the registry knows it, and its members
 * to field and operation names. Each add call returns an object on which the fields and operations
 * are chained. The strings are independent of the C++ identifiers, so renaming a class or member
 * leaves the registered name as it was.
 */
#include "shell/register.h"

#include "shell/ChangeToLanguage.h"
#include "shell/ClosesWithPanel.h"
#include "shell/GetItOn.h"
#include "shell/HidesMenuButtonOnTimedPanel.h"
#include "shell/InitializeAdsScript.h"
#include "shell/OpenOrCloseButtons.h"
#include "shell/ShowsAfterIntro.h"
#include "shell/accessibility.h"
#include "shell/firstOpenSavedPrefs.h"
#include "shell/interface_texts.h"

namespace shell {

// Member pointers are checked by the compiler, but the strings are not: a misspelt name still
// builds.
void registerComponents(scene::ComponentRegistry& registry) {
    registry.add<firstOpenSavedPrefs>("firstOpenSavedPrefs")
        .field("chooseYourLanguage", &firstOpenSavedPrefs::chooseYourLanguage)
        .op("getLanguage", &firstOpenSavedPrefs::getLanguage)
        .op("destroyFirstTimeObjects", &firstOpenSavedPrefs::destroyFirstTimeObjects);

    registry.add<ChangeToLanguage>("ChangeToLanguage")
        .field("langPanel", &ChangeToLanguage::langPanel)
        .op("changeToEng", &ChangeToLanguage::changeToEng)
        .op("changeToTR", &ChangeToLanguage::changeToTR);

    registry.add<OpenOrCloseButtons>("OpenOrCloseButtons")
        .field("panel", &OpenOrCloseButtons::panel)
        .field("panel2", &OpenOrCloseButtons::panel2)
        .op("panelbool", &OpenOrCloseButtons::panelbool)
        .op("aciksaMenuPaneliKapa", &OpenOrCloseButtons::aciksaMenuPaneliKapa);

    // The registered name differs from the class name, so a search for one does not find the
    // other. Content using this component has to give the string.
    registry.add<HidesMenuButtonOnTimedPanel>("closetomenubutonnFORrtimeincludedscenes")
        .field("myObject", &HidesMenuButtonOnTimedPanel::myObject);

    // Here too the registered name is not the class name, while the field and operation names
    // match their members.
    registry.add<ShowsAfterIntro>("ButtonControllerForFirst9Scene")
        .field("objem", &ShowsAfterIntro::objem)
        .op("CheckButton", &ShowsAfterIntro::CheckButton)
        .op("OpenTheButton", &ShowsAfterIntro::OpenTheButton);

    registry.add<GetItOn>("GetItOn").op("OpenStoreUrl", &GetItOn::OpenStoreUrl);

    registry.add<AccessibilitySettings>("AccessibilitySettings")
        .field("dialogue", &AccessibilitySettings::dialogue)
        .field("labels", &AccessibilitySettings::labels)
        .field("sizeButtons", &AccessibilitySettings::sizeButtons)
        .field("speechCaption", &AccessibilitySettings::speechCaption)
        .op("setTextSize", &AccessibilitySettings::setTextSize)
        .op("toggleSpeech", &AccessibilitySettings::toggleSpeech);

    registry.add<SpokenGuide>("SpokenGuide")
        .field("dialogue", &SpokenGuide::dialogue)
        .op("replay", &SpokenGuide::replay);

    // Registered by name alone: it exposes no fields and no operations.
    registry.add<ClosesWithPanel>("ClosesWithPanel");

    // Both keys are plain fields without operations; the component acts on them in its own import
    // and creation hooks.
    registry.add<InterfaceText>("InterfaceText")
        .field("key", &InterfaceText::key)
        .field("name", &InterfaceText::name);

    registry.add<InitializeAdsScript>("InitializeAdsScript")
        .field("gameId", &InitializeAdsScript::gameId)
        .field("skipableID", &InitializeAdsScript::skipableID)
        .field("testMode", &InitializeAdsScript::testMode)
        .op("ShowSkipableVideo", &InitializeAdsScript::ShowSkipableVideo);
}

}  // namespace shell
