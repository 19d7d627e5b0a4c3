/*
 * Builds the content in a fixed order: render targets, storage buffers, effects, then one frame at
 * the precomputation clock with a mipmap refresh, then the soundtrack unpack. Between steps it
 * calls showFrames with a fixed progress fraction. Each call's stop result is checked at once, so
 * a stop skips every later step.
 */
#include "app/load_content.h"

#include "audio/playback_clock.h"
#include "audio/soundtrack.h"
#include "core/content_tables.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "timeline/render_frame.h"

bool LoadContent(LoadingFrames showFrames) {
    if (showFrames(0.0f, 0, 2)) {
        return true;
    }

    const int32_t targets = Content.renderTargetCount;
    for (int32_t i = 0; i < targets; ++i) {
        BuildRenderTarget(i);
        // Progress is reported after each build. Targets fill the first sixteenth of the bar, so
        // with 4 targets the build at i = 2 shows 2 / 4 * 0.0625 = 0.03125.
        if (showFrames(static_cast<float>(i) / static_cast<float>(targets) * 0.0625f, 0, 1)) {
            return true;
        }
    }
    if (showFrames(0.0625f, 0, 2)) {
        return true;
    }

    const int32_t buffers = Content.storageBufferCount;
    for (int32_t k = 0; k < buffers; ++k) {
        BuildStorageBuffer(k);
        if (showFrames(0.0625f + static_cast<float>(k) / static_cast<float>(buffers) * 0.0625f, 0, 1)) {
            return true;
        }
    }
    if (showFrames(0.125f, 0, 2)) {
        return true;
    }

    for (int32_t j = 0; j < Content.effectCount; ++j) {
        // BuildEffect receives showFrames, so it can report progress and stop loading part way
        // through the effects.
        if (BuildEffect(j, showFrames)) {
            return true;
        }
    }
    if (showFrames(0.8f, 0, 2)) {
        return true;
    }

    // The clock is set to tick -1.0 before this RenderFrame, and the mipmaps are refreshed only
    // after the frame has drawn.
    SetPrecomputationClock();
    RenderFrame();
    RefreshGeneratedMipmaps();
    if (showFrames(0.85f, 0, 2)) {
        return true;
    }

    if (Content.soundtrackStream != nullptr) {
        UnpackSoundtrack(Content.soundtrackStream, Content.soundtrackPackedSize);
    }
    return showFrames(1.0f, 0, 2);
}
