// `capture --still` gives exactly the frame a whole run shows at that tick:
// the engine renders every frame from the start at the video's frame rate,
// driven through the clock as the sound device would drive it, and the still
// must equal that frame bit for bit (PNG is lossless; alpha is dropped).
#include "app/display.h"
#include "app/loading_screen.h"
#include "audio/playback_clock.h"
#include "core/render_settings.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_starter_show.h"
#include "timeline/render_frame.h"
#include "tools/capture/picture.h"
#include "tools/capture/run_capture.h"

#include <png.h>
#include <string>
#include <vector>

namespace {

constexpr int Width = 320;
constexpr int Height = 180;
constexpr int Fps = 30;

// RGB rows top-down, as the PNG holds them.
std::vector<unsigned char> ReadPngRgb(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0 || image.width != Width ||
        image.height != Height) {
        return {};
    }
    return rgb;
}

std::vector<unsigned char> TopDownRgb(const std::vector<unsigned char>& rgbaBottomUp) {
    std::vector<unsigned char> rgb;
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const unsigned char* p = &rgbaBottomUp[(static_cast<size_t>(y) * Width + x) * 4];
            rgb.insert(rgb.end(), {p[0], p[1], p[2]});
        }
    }
    return rgb;
}

class CaptureStill : public GlTest {};

struct StillCase {
    double ticks;
    int frame; // the first frame at 30 fps whose tick is at least `ticks`
};

TEST_F(CaptureStill, EqualsTheFrameAWholeRunShowsAtThatTick) {
    // Tick 0 has no history; by tick 100 the embers, the run-once noise field
    // and the frame counter all carry forty frames of it.
    const StillCase cases[] = {{0.0, 0}, {100.0, 40}};
    for (const StillCase& c : cases) {
        SCOPED_TRACE("tick " + std::to_string(c.ticks));
        ResetFakePlatform();
        SetDefaultGlState();
        LoadStarterShow(Width, Height);
        // The whole run draws into a picture framebuffer as capture does.
        Picture picture = CreatePicture(Width, Height);
        ScreenFramebuffer = picture.framebuffer;
        std::vector<unsigned char> reference;
        std::vector<unsigned char> previous;
        for (int n = 0; n <= c.frame; ++n) {
            // 44100 / 30 sample frames per video frame, exactly.
            UpdatePlaybackClock(static_cast<uint32_t>(n * 1470));
            RenderFrame();
            previous = reference;
            reference = TopDownRgb(ReadPicture(picture));
        }
        SaveRgbaPng(("capture_still_reference_" + std::to_string(c.frame) + ".png").c_str(), Width, Height,
                    ReadPicture(picture).data());
        ScreenFramebuffer = 0;
        DestroyPicture(&picture);

        RestoreStarterShow();
        const std::string path =
            std::string(INTRO_TEST_OUTPUT_DIR) + "/capture_still_" + std::to_string(c.frame) + ".png";
        const std::string ticks = std::to_string(c.ticks);
        const char* argv[] = {"capture", "--size",  "320x180",     "--fps",
                              "30",      "--still", ticks.c_str(), path.c_str()};
        ASSERT_EQ(RunCapture(8, argv), 0);
        const std::vector<unsigned char> still = ReadPngRgb(path);
        ASSERT_EQ(still.size(), reference.size());
        EXPECT_TRUE(still == reference) << "the still differs from frame " << c.frame << " of a whole run";
        if (!previous.empty()) {
            EXPECT_FALSE(still == previous)
                << "frames " << c.frame - 1 << " and " << c.frame << " look the same";
        }
    }
}

} // namespace
