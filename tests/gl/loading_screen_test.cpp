/*
 * Tests the loading screen in an offscreen GL context driven by a fake platform. Open resets the
 * fake, derives render settings, builds the bar, creates the target and hooks the fake's present
 * callback, so each presented frame is read back into lastFrame. Each test then calls
 * ShowLoadingFrames with a progress, a warm-up program and a frame count. It checks the captured
 * pixels, the present and message counts, or the GL bindings left afterwards. Open must run before
 * any draw, because CaptureFrame reads the size it stores.
 */
#include "app/display.h"
#include "app/loading_screen.h"
#include "core/render_settings.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/offscreen_target.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <string>
#include <vector>

namespace {

// Kept at namespace scope because the present hook is a plain function pointer and cannot carry
// the fixture.
std::vector<unsigned char> lastFrame;
int frameWidth, frameHeight;

void CaptureFrame() {
    lastFrame = ReadRgba(frameWidth, frameHeight);
}

class LoadingScreen : public GlTest {
  protected:
    void Open(int width, int height) {
        ResetFakePlatform();
        Settings = DeriveRenderSettings({width, height, 60, false, 0, 4});
        SetDefaultGlState();
        BuildLoadingBar();
        window = CreateOffscreenTarget(width, height);
        frameWidth = width;
        frameHeight = height;
        lastFrame.clear();
        // From here on, every present overwrites lastFrame, so probes always see the most recent
        // frame.
        Fake.onPresent = &CaptureFrame;
    }
    void TearDown() override { DestroyOffscreenTarget(&window); }

    // Brightness of the pixel at (x, y), y counted from the bottom.
    static int Luma(int x, int y) { return lastFrame[(static_cast<size_t>(y) * frameWidth + x) * 4]; }

    OffscreenTarget window;
};

TEST_F(LoadingScreen, DrawsTheOutlineAndAFillProportionalToProgress) {
    Open(640, 360);
    // In a 640 x 360 viewport the outline is 3.2 pixels thick, its outer edge
    // at x = 64 and 576 and 19.2 rows above and below the centre; the
    // fill spans x = 70.4 ... 70.4 + 499.2 * progress, 12.8 rows each way.
    struct Probe {
        int x, y;
        bool white;
    };
    const struct {
        float progress;
        std::vector<Probe> probes;
    } cases[] = {
        {0.0f,
         {{100, 180, false},
          {50, 180, false},
          {65, 180, true},
          {320, 198, true},
          {320, 162, true},
          {320, 193, false},
          {20, 180, false},
          {320, 210, false}}},
        {0.5f,
         {{100, 180, true},
          {318, 180, true},
          {322, 180, false},
          {100, 192, true},
          {100, 194, false},
          {574, 180, true},
          {620, 180, false}}},
        {1.0f, {{100, 180, true}, {568, 180, true}, {572, 180, false}, {574, 180, true}}},
        {2.0f, {{568, 180, true}, {572, 180, false}}},
        {-1.0f, {{100, 180, false}, {65, 180, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress);
        // A false result means no quit was seen during the single requested frame.
        EXPECT_FALSE(ShowLoadingFrames(c.progress, 0, 1));
        ASSERT_FALSE(lastFrame.empty());
        for (const Probe& p : c.probes) {
            EXPECT_EQ(Luma(p.x, p.y), p.white ? 255 : 0) << "at (" << p.x << ", " << p.y << ")";
        }
        // Exact float comparison holds because the case value is the same literal.
        if (c.progress == 0.5f) {
            SaveRgbaPng("loading_bar_half.png", 640, 360, lastFrame.data());
        }
    }
    // Drawing must leave the vertex array and program bindings at zero for later rendering.
    GLint binding = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &binding);
    EXPECT_EQ(binding, 0);
}

TEST_F(LoadingScreen, CentresTheBarInTheViewportAndBlacksOutTheBands) {
    Open(640, 480); // viewport (0, 60, 640, 360)
    EXPECT_FALSE(ShowLoadingFrames(1.0f, 0, 1));
    // Row 240 is viewport row 180 (60 + 180), the bar's centre line.
    EXPECT_EQ(Luma(320, 240), 255);
    // Row 180 is 60 rows below the centre, well outside the outline's 19.2-row reach.
    EXPECT_EQ(Luma(320, 180), 0);
    // Rows below 60 and from 420 up lie outside the 360-row viewport.
    for (int y : {0, 30, 59, 420, 479}) {
        for (int x : {0, 320, 639}) {
            EXPECT_EQ(Luma(x, y), 0) << "band pixel (" << x << ", " << y << ")";
        }
    }
    SaveRgbaPng("loading_bar_4x3.png", 640, 480, lastFrame.data());
}

TEST_F(LoadingScreen, PresentsTheRequestedFramesUntilAStopRequest) {
    Open(160, 90);
    // A count of zero presents no frame and takes no message.
    EXPECT_FALSE(ShowLoadingFrames(0.5f, 0, 0));
    EXPECT_EQ(Fake.presents, 0);
    EXPECT_FALSE(ShowLoadingFrames(0.5f, 0, 3));
    EXPECT_EQ(Fake.presents, 3);
    EXPECT_EQ(Fake.messagesTaken, 0);

    Fake.messages = {FakeMessage::Other, FakeMessage::Other, FakeMessage::Quit, FakeMessage::Other};
    EXPECT_TRUE(ShowLoadingFrames(0.5f, 0, 10));
    // Three earlier presents plus frames one to three of this call, the third taking the quit,
    // give 6.
    EXPECT_EQ(Fake.presents, 6) << "one message per frame; the frame that saw the quit is presented";
    EXPECT_EQ(Fake.messages.size(), 1u);
}

TEST_F(LoadingScreen, TheWarmUpDrawIsCoveredByTheBar) {
    Open(320, 180);
    // A warm-up program that paints everything red: only its 16 x 16 corner
    // could show, and the bar's full-viewport draw covers it.
    const char* vs = "#version 430\nvoid main(){gl_Position=vec4(float(gl_VertexID&1)*4.0-1.0,"
                     "float(gl_VertexID>>1&1)*4.0-1.0,0.0,1.0);}";
    const char* fs = "#version 430\nlayout(location=0) out vec4 o;void main(){o=vec4(1,0,0,1);}";
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    EXPECT_FALSE(ShowLoadingFrames(0.0f, program, 1));
    // Bytes 0 and 1 are red and green of the bottom-left pixel, both zero, so the red warm-up
    // output did not survive.
    EXPECT_EQ(lastFrame[0], 0);
    EXPECT_EQ(lastFrame[1], 0);
}

} // namespace
