// The whole game heard through SDL's disk audio driver: a scenario run with --audio writes
// its mix to a file, read here against the frame counts the scenario prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

constexpr int kRate = 44100;
constexpr float kFrameSeconds = 1.f / 60;

struct HeardRun {
    std::vector<float> mix;    // interleaved stereo
    std::vector<int> marks;    // the printed frame counts, in order
    std::string output;
};

HeardRun play(const test::TempDir& dir) {
    HeardRun r;
    const std::string raw = dir.file("mix.raw"), out = dir.file("out.txt");
    const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "' '" BLADEBLOOM_EXECUTABLE
                                "' --headless --audio --script '" BLADEBLOOM_TESTS "/audio/disk_mix.txt' --data-dir '" +
                                dir.file("data") + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream text(out);
    std::stringstream all;
    all << text.rdbuf();
    r.output = all.str();
    EXPECT_EQ(status, 0) << r.output;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "time.frameCount = ";
        if (line.rfind(key, 0) == 0) r.marks.push_back(std::stoi(line.substr(key.size())));
    }
    std::ifstream in(raw, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto bytes = size_t(in.tellg());
    in.seekg(0);
    r.mix.resize(bytes / sizeof(float));
    in.read(reinterpret_cast<char*>(r.mix.data()), std::streamsize(r.mix.size() * sizeof(float)));
    return r;
}

// The loudest sample between two times (seconds since the device opened, which is when the
// run's frames start counting on the wall clock).
float peak(const HeardRun& r, float from, float to) {
    const size_t a = std::min(r.mix.size(), size_t(std::max(0.f, from) * kRate) * 2);
    const size_t b = std::min(r.mix.size(), size_t(std::max(0.f, to) * kRate) * 2);
    float p = 0;
    for (size_t i = a; i < b; ++i) p = std::max(p, std::fabs(r.mix[i]));
    return p;
}

float at(const HeardRun& r, size_t mark) { return r.marks.at(mark) * kFrameSeconds; }

TEST(DiskMix, SilenceSwingHitMusicAndNoClipping) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    test::TempDir dir;
    const HeardRun r = play(dir);
    ASSERT_EQ(r.marks.size(), 6u) << r.output;
    ASSERT_GT(r.mix.size(), size_t(at(r, 5) * kRate) * 2) << "the mix covers the run";
    constexpr float kQuiet = 0.002f, kLoud = 0.05f;
    // Frames run on the wall clock; sounds reach the mix within a buffer or two.
    constexpr float kSlack = 0.15f;

    const float beforeSwing = at(r, 0), swing = at(r, 1);
    EXPECT_LT(peak(r, 0.4f, beforeSwing), kQuiet) << "silent before the first swing (music off; its 0.3 s ramp down at the start aside)";
    EXPECT_GT(peak(r, swing - 0.05f, swing + kSlack + 0.2f), kLoud) << "the swing is heard within a few frames";

    const float hit = at(r, 2);
    EXPECT_LT(peak(r, hit - 0.6f, hit - 0.05f), kQuiet) << "quiet again before the hit";
    EXPECT_GT(peak(r, hit, hit + kSlack + 0.25f), kLoud) << "the hit adds its sound";

    const float musicOn = at(r, 3), musicOff = at(r, 4), end = at(r, 5);
    EXPECT_LT(peak(r, musicOn - 0.8f, musicOn - 0.05f), kQuiet);
    EXPECT_GT(peak(r, musicOn + 0.5f, musicOff), kLoud) << "music with the toggle on";
    EXPECT_LT(peak(r, musicOff + 0.6f, end), kQuiet) << "no music with the toggle off";

    EXPECT_LE(peak(r, 0, float(r.mix.size()) / 2 / kRate), plat::Mixer::kCeiling) << "nothing clips";
}

}  // namespace
