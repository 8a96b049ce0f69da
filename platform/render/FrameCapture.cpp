#include "platform/render/FrameCapture.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <system_error>

#include "platform/render/Gl.h"
#include "platform/services/Log.h"
#include "platform/services/ScreenCapture.h"

namespace plat {

bool FrameCapture::readPixels(int width, int height, std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0) return false;
    // RGBA is the one read-back format every GL and WebGL must serve; the alpha is dropped.
    const size_t pixels = size_t(width) * height;
    rgb.resize(pixels * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgb.data());
    for (size_t i = 0; i < pixels; ++i) {
        rgb[i * 3 + 0] = rgb[i * 4 + 0];
        rgb[i * 3 + 1] = rgb[i * 4 + 1];
        rgb[i * 3 + 2] = rgb[i * 4 + 2];
    }
    rgb.resize(pixels * 3);
    return glGetError() == GL_NO_ERROR;
}

bool FrameCapture::writePng(const std::string& path, int width, int height) {
    std::vector<uint8_t> rgb;
    if (!readPixels(width, height, rgb)) {
        Log::error("render: cannot read the frame back for " + path);
        return false;
    }
    const std::string partial = path + ".part";
    // GL rows run bottom to top, PNG rows top to bottom. The flag is global to stb: put it
    // back so that other PNG writers in the process are not turned upside down.
    stbi_flip_vertically_on_write(1);
    const bool written = stbi_write_png(partial.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
    stbi_flip_vertically_on_write(0);
    std::error_code ec;
    if (written) std::filesystem::rename(partial, path, ec);
    if (!written || ec) {
        std::filesystem::remove(partial, ec);
        Log::error("render: cannot write the screenshot " + path + "; check that its folder exists and is writable");
        return false;
    }
    return true;
}

void FrameCapture::installWriter(const int* width, const int* height) {
    ScreenCapture::setWriter([width, height](const std::string& path) { return writePng(path, *width, *height); });
}

void FrameCapture::uninstallWriter() { ScreenCapture::setWriter({}); }

}  // namespace plat
