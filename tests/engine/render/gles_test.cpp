// The shaders are written for GLES 3.0 too (the phone build): they must build there.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/shader_sources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/render/render_fixture.h"

namespace {

TEST(Gles, EveryShaderBuildsAndDrawsOnAnEs3Context) {
    lc_test::useOffscreenVideo();
    // The last argument asks for an ES context; the other test leaves it out and gets a desktop
    // one. A machine without ES 3.0 skips the test, while a shader that fails to build on ES fails
    // it through r.ok().
    auto window = eng::render::GlWindow::offscreen(64, 64, true);
    if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    ASSERT_TRUE(window->gles());
    eng::World world;
    // The renderer takes the window over, so from here on it is reached only through r.
    auto& r = world.addSystem<eng::render::Renderer>(std::move(window));
    ASSERT_TRUE(r.ok()) << r.error();
    r.setFrameSize(64, 64);
    // The UI too: a rounded panel (distance-field edges) and a text (the glyph atlas).
    eng::GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::RectTransform>();
    eng::GameObject* panel = world.createObject("Panel", canvas);
    // Stretched over the whole canvas, so the pixel read below falls on the panel.
    panel->addComponent<eng::RectTransform>()->stretchToParent();
    auto* image = panel->addComponent<eng::Image>();
    image->color = eng::Color(1, 0, 0);
    image->cornerRadius = 100;
    auto* text = panel->addComponent<eng::Text>();
    text->text = "Ok Ж 中";
    text->fontSize = 300;  // about 20 pixels on this small picture
    world.frame(1.0f / 60.0f);
    // Checked after the frame, so it covers errors raised while drawing as well as while building
    // the shaders.
    EXPECT_EQ(r.glErrors(), 0);
    const eng::RgbaImage img = r.readFrame();
    ASSERT_EQ(img.width(), 64);
    EXPECT_GT(img.at(32, 20).r, 200) << "the panel drew";
    EXPECT_GT(r.stats().uiDrawCalls, 0);
}

TEST(Gles, CompilerMessagesComeBackWithTheProgramName) {
    lc_test::useOffscreenVideo();
    auto window = eng::render::GlWindow::offscreen(16, 16);
    if (!window) GTEST_SKIP() << "no OpenGL context here";
    std::string why;
    // Names a variable that does not exist.
    auto p = eng::render::ShaderProgram::build("broken", eng::render::shaders::kShadowVertex,
                                               "layout(location = 0) out vec4 c;\nvoid main() { c = vec4(undefinedThing); }",
                                               false, &why);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(why.find("broken"), std::string::npos) << why;
    // The vertex source is one of the engine's own and only the fragment source is broken, so the
    // message has to name the right stage as well as the program.
    EXPECT_NE(why.find("fragment"), std::string::npos) << why;
}

}  // namespace
