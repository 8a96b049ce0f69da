#include <stb/stb_image.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderFixture.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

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

// Written on a full disk, a screenshot once left a 0-byte PNG that was counted as written
// ("2 screenshots"). A child process with a 1 KB file-size limit writes a noisy 64 × 64
// frame: the write fails and neither the PNG nor its partial file is left behind.
TEST(CaptureFile, AFullDiskLeavesNoFileAndReportsTheFailure) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    test::TempDir dir;
    const std::string path = dir.file("shot.png");
    std::vector<uint8_t> rgb(64 * 64 * 3);
    uint32_t noise = 12345;
    for (uint8_t& b : rgb) b = static_cast<uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);

    std::string why;
    ASSERT_TRUE(plat::FrameCapture::writeRgbPng(dir.file("roomy.png"), 64, 64, rgb, why)) << why;
    EXPECT_GT(fs::file_size(dir.file("roomy.png")), 1024u) << "the frame needs more than the child may write";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string reason;
        if (plat::FrameCapture::writeRgbPng(path, 64, 64, rgb, reason)) _exit(3);
        if (reason.empty()) _exit(4);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the write claimed success, 4: no reason given";
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".part"));
}

}  // namespace
