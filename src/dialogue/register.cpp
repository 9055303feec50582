/*
 * Registers the dialogue navigator and the text display with their members. The navigator's panel
 * references are fields, while the display's state can only be read, as JSON. sahneindex comes
 * from the process-wide index, so each navigator reports the same number.
 */
#include "dialogue/register.h"

#include "dialogue/MultiLanguage.h"
#include "dialogue/newPanelController.h"

namespace dialogue {
namespace {
// Reads through the column's subscript, so the two name rows appear composed. A column without a
// script gives 393 empty strings.
std::string columnJson(const ScriptColumn& column) {
    scene::JsonArray a;
    for (size_t i = 0; i < column.size(); ++i) a.str(column[i]);
    return a.done();
}
}  // namespace

void registerComponents(scene::ComponentRegistry& registry) {
    registry.add<newPanelController>("newPanelController")
        .field("diyalogScenes", &newPanelController::diyalogScenes)
        .field("arrayPath", &newPanelController::arrayPath)
        .field("myPanelPT", &newPanelController::myPanelPT)
        .readOnly("sahneindex", [](const newPanelController& c) { return scene::jsonNumber(c.sahneindex()); })
        .op("sagaGec", &newPanelController::sagaGec)
        .op("solaGec", &newPanelController::solaGec)
        .op("autoFillToArray", &newPanelController::autoFillToArray);

    // The text from a setText call lasts only until the next onFrame, which sets the active row
    // again; arttir moves the fade on by one step.
    registry.add<MultiLanguage>("MultiLanguage")
        .readOnly("opacity", [](const MultiLanguage& c) { return scene::jsonNumber(c.opacity); })
        .readOnly("langTR", [](const MultiLanguage& c) { return columnJson(c.langTR); })
        .readOnly("langENG", [](const MultiLanguage& c) { return columnJson(c.langENG); })
        .readOnly("mypref", [](const MultiLanguage& c) { return scene::jsonNumber(c.mypref); })
        .readOnly("myIndex", [](const MultiLanguage& c) { return scene::jsonNumber(c.myIndex); })
        .readOnly("myText",
                  [](const MultiLanguage& c) {
                      // Without a node the answer is a bare null, distinct from a quoted path.
                      return c.myText.node ? scene::jsonString(c.myText.node->path()) : std::string("null");
                  })
        .op("arttir", &MultiLanguage::arttir)
        .op("setText", &MultiLanguage::setText)
        .op("myTexts", &MultiLanguage::myTexts);
}

}  // namespace dialogue
