#pragma once
// Screenshots: a PNG of the last frame drawn. With no renderer in the world (a headless run),
// one is made on an offscreen context first and draws the world as it stands; it then draws only
// the frames later screenshots ask for, so a headless run stays cheap after its first picture.
#include <string>

namespace eng {
class World;
}

namespace eng::render {

// False, with one log line, when there is no GL context to be had or the file cannot be
// written; the run goes on either way.
bool writeScreenshot(World& world, const std::string& file, int width = 1280, int height = 720);

}  // namespace eng::render
