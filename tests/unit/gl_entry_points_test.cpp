/*
 * Tests the GL entry-point table: the slot order of GlEntryPointNames, which slots
 * RequiredGlEntryPointsPresent insists on, and which driver version strings GlVersionAtLeast43
 * accepts.
 */
#include "core/gl_entry_points.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Slot indices and names must stay in this exact order, which is not alphabetical (glBlendEquation
// comes before glBindBuffer), so inserting or reordering an entry must be mirrored here.
TEST(GlEntryPoints, SlotsAreInTheFixedOrder) {
    const char* const expected[GlEntryPointCount] = {
        "glActiveTexture",
        "glAttachShader",
        "glBlendEquation",
        "glBindBuffer",
        "glBindBufferBase",
        "glBindFramebuffer",
        "glBindImageTexture",
        "glBindRenderbuffer",
        "glBindVertexArray",
        "glBufferData",
        "glCompileShader",
        "glCreateProgram",
        "glCreateShader",
        "glDispatchCompute",
        "glDrawArraysInstanced",
        "glDrawBuffers",
        "glFramebufferRenderbuffer",
        "glFramebufferTexture",
        "glFramebufferTexture2D",
        "glGenBuffers",
        "glGenFramebuffers",
        "glGenRenderbuffers",
        "glGenVertexArrays",
        "glGenerateMipmap",
        "glGetProgramiv",
        "glGetProgramResourceIndex",
        "glGetUniformLocation",
        "glLinkProgram",
        "glMapBuffer",
        "glMemoryBarrier",
        "glPatchParameteri",
        "glRenderbufferStorage",
        "glShaderSource",
        "glShaderStorageBlockBinding",
        "glTexImage3D",
        "glUniform1f",
        "glUniform1i",
        "glUniform2f",
        "glUniform3f",
        "glUniformMatrix4fv",
        "glUnmapBuffer",
        "glUseProgram",
        "wglSwapIntervalEXT",
    };
    for (int slot = 0; slot < GlEntryPointCount; ++slot) {
        EXPECT_EQ(std::string(GlEntryPointNames[slot]), expected[slot]) << "slot " << slot;
    }
}

// An empty table fails. After every slot is filled, only the swap-interval slot may be null.
// Clearing the last required slot (glUseProgram) or the first (glActiveTexture) alone must fail.
TEST(GlEntryPoints, RequiresEverySlotButTheSwapInterval) {
    GlEntryPointTable table{};
    static int resolved; // any non-null address stands for a resolved function
    void* const address = &resolved;
    EXPECT_FALSE(RequiredGlEntryPointsPresent(table));
// The entry-point X-macro calls FILL_SLOT once per table field, so every slot gets the same dummy
// address, cast to its own function type.
#define FILL_SLOT(type, name) table.name = reinterpret_cast<type>(address);
    INTRO_GL_ENTRY_POINTS(FILL_SLOT)
#undef FILL_SLOT
    EXPECT_TRUE(RequiredGlEntryPointsPresent(table));
    table.wglSwapIntervalEXT = nullptr;
    EXPECT_TRUE(RequiredGlEntryPointsPresent(table));
    table.glUseProgram = nullptr;
    EXPECT_FALSE(RequiredGlEntryPointsPresent(table));
    // glUseProgram is refilled before glActiveTexture is cleared, so only one required slot is
    // missing at each check.
    table.glUseProgram = table.glActiveTexture;
    table.glActiveTexture = nullptr;
    EXPECT_FALSE(RequiredGlEntryPointsPresent(table));
}

// The string must begin with a numeric major.minor: "10.0" passes because the numbers are compared
// rather than the characters, trailing text is ignored, and null, empty, "4" and "4." are
// rejected.
TEST(GlEntryPoints, AcceptsOnlyVersion43OrNewer) {
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", true},
        {"4.3.0 NVIDIA 390.0", true},
        {"4.6", true},
        {"10.0", true},
        {"4.2 (Core Profile) Mesa", false},
        {"3.3 Mesa", false},
        {"2.1", false},
        {"", false},
        {"four.five", false},
        {"4", false},
        {"4.", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlVersionAtLeast43(c.version), c.accepted) << (c.version ? c.version : "(null)");
    }
}

} // namespace
