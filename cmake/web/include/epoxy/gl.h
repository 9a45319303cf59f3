#pragma once
// The browser build has no GL loader: WebGL 2 is OpenGL ES 3.0, whose functions emscripten links
// directly. The renderer already draws with the ES 3.0 subset when its window is GLES.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
