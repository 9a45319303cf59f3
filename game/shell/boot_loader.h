#pragma once
// The one component of the boot scene: prepares the platform services once per launch
// (tracking permission, mobile services, the ad front end) and moves on to the main menu.
#include "engine/core/component.h"

namespace lc {

class BootLoader : public eng::Component {
public:
    static void describe(eng::TypeBuilder<BootLoader>& t);

    void onStart() override;
};

}  // namespace lc
