#pragma once
// The OpenGL entry points: GL 3.3 core through libepoxy on the desktop, WebGL2 (OpenGL ES
// 3.0) in the browser. Code that draws uses the subset both have; the few differences (shader
// version lines, texture border colours, swizzles, read-back formats) are decided here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace plat::gl {

#ifdef __EMSCRIPTEN__
// Put before every shader's source; high precision, as the desktop computes.
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
inline constexpr bool kHasBorderColour = false;
inline constexpr bool kHasSwizzle = false;
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
inline constexpr bool kHasBorderColour = true;
inline constexpr bool kHasSwizzle = true;
#endif

}  // namespace plat::gl
