/*
 * Publishes the topic components under the names that scene files and by-name calls use. Fields
 * can be set from a scene file, read-only entries turn a value into JSON when asked, and
 * operations can be invoked by name. The names are therefore a contract: the tree builder, for
 * one, looks for indexSetET and invokes its setEt by text.
 */
#include "topics/register.h"

#include "topics/LessonLine.h"
#include "topics/PassiveTreeMultiLanguage.h"
#include "topics/TopicTileAhead.h"
#include "topics/indexSetET.h"
#include "topics/tree_layout.h"

namespace topics {
namespace {
// The column is a template argument, so each instantiation is an ordinary function that fits
// readOnly without a capture.
template <std::vector<std::string> PassiveTreeMultiLanguage::*Column>
std::string columnJson(const PassiveTreeMultiLanguage& c) {
    return scene::FieldCodec<std::vector<std::string>>::json(c.*Column);
}
}  // namespace

void registerComponents(scene::ComponentRegistry& registry) {
    // Renaming an entry here breaks callers that hold it as text, even though the C++ still
    // compiles.
    registry.add<indexSetET>("indexSetET")
        .field("skillz", &indexSetET::skillz)
        .field("myPanel", &indexSetET::myPanel)
        .op("paneliAcDuzenleKapat", &indexSetET::paneliAcDuzenleKapat)
        .op("skillzDoldur", &indexSetET::skillzDoldur)
        .op("agaciDuzenle", &indexSetET::agaciDuzenle)
        .op("passiveSetEt", &indexSetET::passiveSetEt)
        .op("ogrenildiMi", &indexSetET::ogrenildiMi)
        .op("setEt", &indexSetET::setEt)
        .op("acveyakapa", &indexSetET::acveyakapa)
        .op("questLineAc", &indexSetET::questLineAc);

    registry.add<LessonLine>("LessonLine");

    // buildTopicTree attaches this component and fills both fields in code when the import has a
    // detail setting.
    registry.add<TopicTileAhead>("TopicTileAhead")
        .field("topic", &TopicTileAhead::topic)
        .field("detail", &TopicTileAhead::detail);

    // The name and info columns and the Turkish button texts can be read but not set through the
    // registry; sButtonEng is a settable field.
    registry.add<PassiveTreeMultiLanguage>("PassiveTreeMultiLanguage")
        .field("myController", &PassiveTreeMultiLanguage::myController)
        .readOnly("sNameTR", columnJson<&PassiveTreeMultiLanguage::sNameTR>)
        .readOnly("sInfoTR", columnJson<&PassiveTreeMultiLanguage::sInfoTR>)
        .readOnly("sButtonTR", columnJson<&PassiveTreeMultiLanguage::sButtonTR>)
        .readOnly("sNameEng", columnJson<&PassiveTreeMultiLanguage::sNameEng>)
        .readOnly("sInfoEng", columnJson<&PassiveTreeMultiLanguage::sInfoEng>)
        .field("sButtonEng", &PassiveTreeMultiLanguage::sButtonEng)
        .readOnly("buttonIndex",
                  [](const PassiveTreeMultiLanguage& c) {
                      // Asks the component at each read, so there is no separate copy to keep in
                      // step.
                      return scene::FieldCodec<std::vector<int>>::json(c.lessonStarts());
                  })
        .field("mySkillName", &PassiveTreeMultiLanguage::mySkillName)
        .field("myInformation", &PassiveTreeMultiLanguage::myInformation)
        .field("myExtraInfo", &PassiveTreeMultiLanguage::myExtraInfo)
        .field("myButtonInfo", &PassiveTreeMultiLanguage::myButtonInfo)
        .field("myButton", &PassiveTreeMultiLanguage::myButton)
        .readOnly("myLanguage",
                  [](const PassiveTreeMultiLanguage& c) { return scene::jsonNumber(c.myLanguage); })
        .readOnly("myButtonENG",
                  [](const PassiveTreeMultiLanguage& c) { return scene::jsonString(c.myButtonENG); })
        .readOnly("myButtonTR",
                  [](const PassiveTreeMultiLanguage& c) { return scene::jsonString(c.myButtonTR); })
        .op("pTreeSetTexts", &PassiveTreeMultiLanguage::pTreeSetTexts)
        .op("DersBaslangiclari", &PassiveTreeMultiLanguage::DersBaslangiclari)
        .op("setText", &PassiveTreeMultiLanguage::setText)
        .op("atanacakFonksiyon", &PassiveTreeMultiLanguage::atanacakFonksiyon);

    // The text must match the `step` value in the scene's import entry. The step looks up its
    // `select` operations in the engine's registry, so their components have to be registered
    // before a scene is imported.
    registry.addImportStep("topicTree", buildTopicTree);
}

}  // namespace topics
