#pragma once
// Shows one tip, drawn at random from its list of localization ids, each time it becomes
// active; the same tip may come twice in a row. An empty list leaves the text as it is.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Text; }

namespace lc {

class TipsLabel : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TipsLabel>& t);

    eng::Ref<eng::Text> labelTips;
    std::vector<int32_t> tipsIdList;

    void onActivate() override;
};

}  // namespace lc
