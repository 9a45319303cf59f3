/*
 * Fills the label from the localization table on activation: one random id is looked up and its ^
 * marks become line breaks.
 */
#include "game/menus/tips_label.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/text.h"
#include "game/shell/game_localization.h"

namespace lc {

namespace {

// A LocalizationText's "^" line break, for a tip shown straight from the table.
std::string withBreaks(std::string s) {
    std::replace(s.begin(), s.end(), '^', '\n');
    return s;
}

}  // namespace

void TipsLabel::onActivate() {
    if (tipsIdList.empty()) return;
    // Indexing needs a result below the size, so this relies on range leaving out its upper bound:
    // three ids give 0, 1 or 2.
    const int i = world().random().range(0, static_cast<int>(tipsIdList.size()));
    if (eng::Text* t = labelTips.get()) t->text = withBreaks(GameLocalization::GetCL(tipsIdList[static_cast<size_t>(i)]));
}

void TipsLabel::describe(eng::TypeBuilder<TipsLabel>& t) {
    t.field("labelTips", &TipsLabel::labelTips);
    t.field("tipsIdList", &TipsLabel::tipsIdList);
}

}  // namespace lc
