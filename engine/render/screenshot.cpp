#include "engine/render/screenshot.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"

namespace eng::render {

bool writeScreenshot(World& world, const std::string& file, int width, int height) {
    Renderer* r = world.system<Renderer>();
    if (!r || !r->ok()) {
        auto window = GlWindow::offscreen(width, height);
        if (!window) {
            log::error("screenshot ", file, ": no OpenGL context");
            return false;
        }
        if (r) {
            r->attach(std::move(window));
        } else {
            r = &world.addSystem<Renderer>(std::move(window));
        }
        // Made for this picture: it draws the frames pictures are asked of, and no others.
        r->setOnDemand(true);
        r->setFrameSize(width, height);
        if (!r->ok()) {
            log::error("screenshot ", file, ": ", r->error());
            return false;
        }
    }
    // Draw unless the picture already shows this frame.
    if (!r->hasFrame() || r->lastWorldFrame() != world.time().frame) r->render(world);
    const RgbaImage image = r->readFrame();
    std::string why;
    if (image.empty() || !png::write(file, image, &why)) {
        log::error("screenshot ", file, ": ", image.empty() ? "nothing drawn" : why);
        return false;
    }
    return true;
}

}  // namespace eng::render
