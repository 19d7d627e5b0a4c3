#include "core/gl_entry_points.h"

#include "platform/platform.h"

GlEntryPointTable Gl;

const char* const GlEntryPointNames[GlEntryPointCount] = {
#define INTRO_GL_NAME(type, name) #name,
    INTRO_GL_ENTRY_POINTS(INTRO_GL_NAME)
#undef INTRO_GL_NAME
};

void ResolveGlEntryPoints(GlEntryPointTable* table) {
#define INTRO_GL_RESOLVE(type, name) table->name = reinterpret_cast<type>(PlatformGlProcAddress(#name));
    INTRO_GL_ENTRY_POINTS(INTRO_GL_RESOLVE)
#undef INTRO_GL_RESOLVE
    // The swap interval belongs to the window system, not to GL: the platform
    // provides it even where it cannot be looked up by this name.
    table->wglSwapIntervalEXT = reinterpret_cast<PFNSWAPINTERVALPROC>(PlatformSwapIntervalFunction());
}

bool RequiredGlEntryPointsPresent(const GlEntryPointTable& table) {
    const void* const slots[GlEntryPointCount] = {
#define INTRO_GL_SLOT_ADDRESS(type, name) reinterpret_cast<const void*>(table.name),
        INTRO_GL_ENTRY_POINTS(INTRO_GL_SLOT_ADDRESS)
#undef INTRO_GL_SLOT_ADDRESS
    };
    // The last slot, the swap interval, may be missing.
    for (int slot = 0; slot < GlEntryPointCount - 1; ++slot) {
        if (slots[slot] == nullptr) {
            return false;
        }
    }
    return true;
}

bool GlVersionAtLeast43(const char* version) {
    if (version == nullptr) {
        return false;
    }
    int major = 0;
    int digits = 0;
    const char* p = version;
    for (; *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) {
        major = major * 10 + (*p - '0');
    }
    if (digits == 0 || *p != '.') {
        return false;
    }
    ++p;
    int minor = 0;
    digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) {
        minor = minor * 10 + (*p - '0');
    }
    if (digits == 0) {
        return false;
    }
    return major > 4 || (major == 4 && minor >= 3);
}
