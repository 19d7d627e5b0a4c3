// What live reload and the re-exec build on, without GL: the include step
// the build shares with the player, compiler messages mapped back to the
// files and lines they came from, and the command line a rebuilt player is
// started with.
#include "tools/player/reexec.h"
#include "tools/shader_includes/include_expansion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// own/ holds the show's sources, shared/ what every content shares; a name
// in both comes from own/.
class ShaderIncludes : public testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("shader_includes_" + std::to_string(getpid()));
        fs::create_directories(root / "own/sky");
        fs::create_directories(root / "shared");
        Write("own/sky/a.glsl", "float a() { return 1.0; }\n");
        Write("own/both.glsl", "// own\n");
        Write("shared/both.glsl", "// shared\n");
        Write("shared/camera.glsl", "uniform mat4 view;\nuniform mat4 projection;\n");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    std::string Path(const std::string& name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(ShaderIncludes, IncludedFilesComeFromTheOwnFolderThenTheSharedOneAndEveryLineKeepsItsOrigin) {
    Write("own/sky/sky.frag", "#version 430\n"
                              "//#include \"camera.glsl\"\n"
                              "//#include \"sky/a.glsl\"\n"
                              "uniform float x; //#include \"both.glsl\"\n"
                              "void main() {}\n");
    ExpandedSource e;
    std::string error;
    ASSERT_TRUE(ExpandIncludes(Path("own/sky/sky.frag"), Path("own"), Path("shared"), &e, &error)) << error;
    EXPECT_EQ(e.text, "#version 430\n"
                      "uniform mat4 view;\nuniform mat4 projection;\n"
                      "float a() { return 1.0; }\n"
                      "uniform float x; // own\n"
                      "void main() {}\n");
    const std::vector<std::string> files = {Path("own/sky/sky.frag"), Path("shared/camera.glsl"),
                                            Path("own/sky/a.glsl"), Path("own/both.glsl")};
    EXPECT_EQ(e.files, files);
    // (file, line) of each of the six lines.
    const std::vector<std::pair<int32_t, int32_t>> origins = {{0, 1}, {1, 1}, {1, 2}, {2, 1}, {3, 1}, {0, 5}};
    ASSERT_EQ(e.lines.size(), origins.size());
    for (size_t i = 0; i < origins.size(); ++i) {
        EXPECT_EQ(e.lines[i].file, origins[i].first) << "line " << i + 1;
        EXPECT_EQ(e.lines[i].line, origins[i].second) << "line " << i + 1;
    }
}

TEST_F(ShaderIncludes, AMissingFileIsRefusedWithItsNameAndLine) {
    Write("own/bad.frag", "#version 430\n\n//#include \"nowhere.glsl\"\n");
    ExpandedSource e;
    std::string error;
    EXPECT_FALSE(ExpandIncludes(Path("own/bad.frag"), Path("own"), Path("shared"), &e, &error));
    EXPECT_NE(error.find("bad.frag:3: included file nowhere.glsl not found"), std::string::npos) << error;
    EXPECT_FALSE(ExpandIncludes(Path("own/gone.frag"), Path("own"), Path("shared"), &e, &error));
    EXPECT_NE(error.find("gone.frag: cannot be read"), std::string::npos) << error;
}

TEST(CompilerLog, EachMessageNamesTheFileAndLineItCameFrom) {
    // Three lines of source, the second included from a shared file.
    ExpandedSource e;
    e.files = {"/src/content/demo/sky/sky.frag", "/src/content/common/camera.glsl"};
    e.lines = {{0, 1}, {1, 7}, {0, 3}};
    const struct {
        const char* log;
        const char* mapped;
    } cases[] = {
        {"0:3(12): error: syntax error, unexpected ';'\n",
         "demo/sky/sky.frag:3: error: syntax error, unexpected ';'\n"},
        {"0:2(1): warning: unused\n", "common/camera.glsl:7: warning: unused\n"},
        {"0(2) : error C0000: syntax error\n", "common/camera.glsl:7: error C0000: syntax error\n"},
        {"ERROR: 0:1: 'x' : undeclared\n", "demo/sky/sky.frag:1: 'x' : undeclared\n"},
        // A line past the source and text without a place stay as they are.
        {"0:9(1): error: beyond\n", "0:9(1): error: beyond\n"},
        {"error: linking failed\n", "error: linking failed\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapCompilerLog(c.log, e, "/src/content"), c.mapped) << c.log;
    }
}

TEST(Reexec, TheNewPlayerGetsTheOldOptionsAndTheStateShown) {
    const struct {
        std::vector<const char*> argv;
        PlayerState state;
        std::vector<std::string> expected;
    } cases[] = {
        {{"player", "--size", "320x180", "--at", "2:40", "--paused", "--mute"},
         {3100.747, false, false, 0, 0, 1.0},
         {"player", "--size", "320x180", "--mute", "--at", "3100", "--speed", "1"}},
        // A script on standard input goes on; the state replaces loop, speed and pause.
        {{"player", "--loop", "1:2", "--speed", "2", "--script", "-"},
         {6000.0, true, true, 5900.5, 6192.0, 0.25},
         {"player", "--script", "-", "--at", "6000", "--paused", "--loop", "5900:6192", "--speed", "0.25"}},
        // A script file would start over: it is left out.
        {{"player", "--script", "run.txt", "--fps", "30"},
         {0.0, true, false, 0, 0, 1.0},
         {"player", "--fps", "30", "--at", "0", "--paused", "--speed", "1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReexecArguments(static_cast<int>(c.argv.size()), c.argv.data(), c.state), c.expected);
    }
}

} // namespace
