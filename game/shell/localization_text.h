#pragma once
// Fills the text widget next to it with a localized text each time it becomes active, and again
// when the current language changes while it is shown. An id outside the table (or an empty
// text) leaves the widget's text as the scene has it.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace lc {

class LocalizationText : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LocalizationText>& t);

    int32_t cId = 0;       // string id (row of the localization table)
    bool toUpper = false;  // show the text in upper case

    // Writes the text of `cId` in the current language into the widget.
    void Refresh();

    // Upper case of a UTF-8 text: Latin (with the accented letters of Latin-1) and Cyrillic;
    // other scripts, and letters without a single upper-case form (ß), stay as they are.
    static std::string upper(const std::string& s);
    // "^" becomes a line break.
    static std::string withLineBreaks(std::string s);

    void onActivate() override;
    void onFrame() override;

private:
    int32_t shownLanguage_ = -2;  // language of the last Refresh
};

}  // namespace lc
