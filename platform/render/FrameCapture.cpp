#include "platform/render/FrameCapture.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    std::string why;
    if (!writeRgbPng(path, width, height, rgb, why)) {
        Log::error("render: cannot write the screenshot " + path + " (" + why +
                   "); check that its folder exists, is writable and has free space");
        return false;
    }
    return true;
}

bool FrameCapture::writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                               std::string& why) {
    // Encoded in memory first: stb's own file writer reports success even when the disk
    // took none of the bytes.
    std::vector<unsigned char> png;
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    // GL rows run bottom to top, PNG rows top to bottom. The flag is global to stb: put it
    // back so that other PNG writers in the process are not turned upside down.
    stbi_flip_vertically_on_write(1);
    const bool encoded = stbi_write_png_to_func(collect, &png, width, height, 3, rgb.data(), width * 3) != 0;
    stbi_flip_vertically_on_write(0);
    if (!encoded) {
        why = "the image could not be encoded";
        return false;
    }
    const std::string partial = path + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fflush(f) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    if (std::fclose(f) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(partial, path, ec);
    if (ok && ec) {
        why = ec.message();
        ok = false;
    }
    if (!ok) std::filesystem::remove(partial, ec);
    return ok;
}

void FrameCapture::installWriter(const int* width, const int* height) {
    ScreenCapture::setWriter([width, height](const std::string& path) { return writePng(path, *width, *height); });
}

void FrameCapture::uninstallWriter() { ScreenCapture::setWriter({}); }

}  // namespace plat
