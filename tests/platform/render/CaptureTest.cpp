#include <stb/stb_image.h>

#include <filesystem>
#include <unistd.h>

#include "platform/services/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/render/RenderFixture.h"

namespace {

namespace fs = std::filesystem;

class Capture : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        if (IsSkipped()) return;
        dir_ = fs::temp_directory_path() / ("bladebloom-capture-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        plat::FrameCapture::uninstallWriter();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A green band over the top quarter of the screen, the rest black.
    void topBand() {
        plat::SceneObject* o = world_->createObject("Canvas");
        auto* c = o->addComponent<plat::Canvas>();
        plat::SceneObject* band = world_->createObject("Band", &c->transform());
        auto* r = band->addComponent<plat::UiRect>();
        r->anchorMin = {0, 0.75f};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        band->addComponent<plat::Image>()->color = {0, 1, 0, 1};
    }
    fs::path dir_;
};

// The PNG reads back at the screen's size, the right way up, with the drawn colours.
TEST_F(Capture, PngHasTheScreenSizeAndTheFrameUpright) {
    topBand();
    render();
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(plat::FrameCapture::writePng(path, W, H));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    auto at = [&](int x, int row) { return test::Rgb{px[(row * w + x) * 3], px[(row * w + x) * 3 + 1], px[(row * w + x) * 3 + 2]}; };
    EXPECT_TRUE(test::isGreen(at(W / 2, 2))) << "the first PNG row is the top of the screen: " << at(W / 2, 2);
    EXPECT_TRUE(test::same(at(W / 2, H - 3), {0, 0, 0})) << at(W / 2, H - 3);
    stbi_image_free(px);
    EXPECT_FALSE(fs::exists(path + ".part"));
}

// A capture request is answered at the end of the frame; the callback hears of success only
// once the file is complete, and of failure (no file left behind) for a folder that is not.
TEST_F(Capture, RequestsLearnTheResultAfterTheFileIsWritten) {
    topBand();
    int width = W, height = H;
    plat::FrameCapture::installWriter(&width, &height);
    world_->onRender = [&] { renderer_->draw(*world_, width, height); };

    const std::string good = (dir_ / "a.png").string();
    const std::string bad = (dir_ / "missing-folder" / "b.png").string();
    std::vector<std::string> heard;
    plat::ScreenCapture::request(good, [&](bool ok, const std::string& p) {
        int w = 0, h = 0, n = 0;
        const bool complete = stbi_info(p.c_str(), &w, &h, &n) && w == W && h == H;
        heard.push_back(std::string(ok ? "ok " : "failed ") + (complete ? "complete" : "absent"));
    });
    plat::ScreenCapture::request(bad, [&](bool ok, const std::string& p) {
        heard.push_back(std::string(ok ? "ok " : "failed ") + (fs::exists(p) || fs::exists(p + ".part") ? "present" : "absent"));
    });
    EXPECT_TRUE(heard.empty()) << "nothing is answered before the frame ends";
    world_->frame(1.f / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"ok complete", "failed absent"}));
    EXPECT_EQ(plat::ScreenCapture::pending(), 0u);
    world_->onRender = nullptr;
}

}  // namespace
