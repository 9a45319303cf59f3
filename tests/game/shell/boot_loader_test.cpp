// The shipped boot scene: the start-up steps in their order, then the main menu, loaded once.
#include "engine/input/device.h"
#include "engine/services/mobile_services.h"
#include "game/shell/ad_manager.h"
#include "shell_fixture.h"

namespace lc::testing {
namespace {

using BootTest = ShellTest;

TEST_F(BootTest, TheBootScenePreparesTheServicesInOrderAndLoadsTheMenuOnce) {
    useGameContent();
    eng::device().platform = "IPhonePlayer";  // the one platform whose tracking step says something
    std::vector<std::string> loads;
    // Subscribed before the load, so the boot scene's own name is recorded too and the list
    // checked at the end starts with "boot".
    world.subscribeSceneLoaded([&](const std::string& name) { loads.push_back(name); });
    ASSERT_TRUE(world.hasScene("boot"));
    world.loadSceneNow("boot");
    EXPECT_EQ(world.roots().size(), 1u) << "the boot scene holds only the boot loader";
    world.frame(1.0f / 60);
    EXPECT_TRUE(eng::services().isInitialized());
    EXPECT_TRUE(AdManager::init);
    EXPECT_EQ(SceneLoader::s, "C");
    // Both indices start at lines.size(), which stands for "not found", and std::min keeps the
    // first match. A missing tracking line therefore fails the order check below as well, because
    // its index stays at the end.
    size_t tracking = lines.size(), services = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].second.find("tracking") != std::string::npos) tracking = std::min(tracking, i);
        if (lines[i].second.find("services: initialised") != std::string::npos) services = std::min(services, i);
    }
    ASSERT_LT(services, lines.size());
    EXPECT_LT(tracking, services) << "the tracking step comes first";

    // With the frame already run this makes about 0.32 s, still short of the switch. The next 0.1
    // s brings it to about 0.42 s, past it.
    run(0.3f, 1.0f / 60);
    EXPECT_EQ(world.sceneName(), "boot") << "the switch waits 0.35 s";
    run(0.1f, 1.0f / 60);
    EXPECT_EQ(world.sceneName(), "C");
    // A further second of frames gives a repeated load of the menu time to show up in `loads`.
    run(1.0f, 1.0f / 60);
    EXPECT_EQ(loads, (std::vector<std::string>{"boot", "C"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BootTest, ServicesAlreadyStartedAreNotStartedAgain) {
    useGameContent();
    eng::services().initialize();
    // Drops whatever the direct initialize() logged, so a line found below can only come from the
    // boot scene.
    lines.clear();
    world.loadSceneNow("boot");
    world.frame(1.0f / 60);
    EXPECT_TRUE(logged(eng::log::Level::Info, "services: initialised").empty());
    EXPECT_TRUE(AdManager::init);
}

}  // namespace
}  // namespace lc::testing
