#pragma once
// The OpenGL entry points the renderer uses: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) through Emscripten's headers in the browser. Only calls both have
// are used; shaders get their version line from GlProgram.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
