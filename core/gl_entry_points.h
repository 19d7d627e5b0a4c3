/*
 * Declares the table of GL function pointers from one X-macro list. The struct's members,
 * GlEntryPointNames and the resolve and presence loops in gl_entry_points.cpp all follow the same
 * slot order. ResolveGlEntryPoints fills the table once a context is current, and
 * RequiredGlEntryPointsPresent then checks it; after that, callers go through Gl.name(...).
 * GlVersionAtLeast43 vets the context's version string, which matters because the list includes
 * compute dispatch, storage-block binding and image binding.
 */
#pragma once
// GlEntryPointTable: the 43 functions beyond OpenGL 1.1 that the engine calls,
// resolved by name once the context exists. Slot order is fixed.

#include <GL/glcorearb.h>

// Signature of the window-system swap-interval call. It receives Settings.swapInterval, which
// DeriveRenderSettings computes as syncIndex - 1. So Adaptive gives -1, Off gives 0 and On gives
// 1.
typedef int(APIENTRYP PFNSWAPINTERVALPROC)(int interval);

// X(slot type, name) in slot order.
#define INTRO_GL_ENTRY_POINTS(X)                                                                             \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLBINDIMAGETEXTUREPROC, glBindImageTexture)                                                         \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLDISPATCHCOMPUTEPROC, glDispatchCompute)                                                           \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                                   \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLFRAMEBUFFERTEXTUREPROC, glFramebufferTexture)                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLGETPROGRAMRESOURCEINDEXPROC, glGetProgramResourceIndex)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                                                       \
    X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier)                                                               \
    X(PFNGLPATCHPARAMETERIPROC, glPatchParameteri)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLSHADERSTORAGEBLOCKBINDINGPROC, glShaderStorageBlockBinding)                                       \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                     \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNSWAPINTERVALPROC, wglSwapIntervalEXT)

// One pointer-sized slot per list entry, in list order. Members carry the GL function names, so a
// call reads Gl.glUseProgram(...).
struct GlEntryPointTable {
// Expands each X(type, name) into `type name;`. Adding an entry to the list adds its member here,
// its string in GlEntryPointNames, and its resolve and presence check in gl_entry_points.cpp.
#define INTRO_GL_SLOT(type, name) type name;
    INTRO_GL_ENTRY_POINTS(INTRO_GL_SLOT)
#undef INTRO_GL_SLOT
};

// Written by hand, so it must be updated whenever an entry is added or removed; the static_assert
// below catches a mismatch. RequiredGlEntryPointsPresent checks slots 0 to Count-2 and treats the
// last slot as optional, so the swap-interval entry must stay last.
constexpr int GlEntryPointCount = 43;
// Holds only while every member is a bare function pointer with no padding. With 43 slots and
// 8-byte pointers the struct is 344 bytes, laid out as 43 consecutive pointers in slot order.
static_assert(sizeof(GlEntryPointTable) == GlEntryPointCount * sizeof(void*));

// Generated from the same list as the struct, so entry i is the string name of the member in slot
// i.
extern const char* const GlEntryPointNames[GlEntryPointCount];

// The process-wide table every GL caller goes through.
extern GlEntryPointTable Gl;

// Fills every slot in order: slots 0-41 by name from the current context,
// slot 42 with the platform's swap-interval function (null when it has none).
void ResolveGlEntryPoints(GlEntryPointTable* table);

// True when the slots the engine requires (all but the swap interval) are set.
bool RequiredGlEntryPointsPresent(const GlEntryPointTable& table);

// Parses a GL_VERSION string ("4.5 (Core Profile) Mesa 22.3.6") and tells
// whether it is 4.3 or newer. A null or malformed string is not.
bool GlVersionAtLeast43(const char* version);
