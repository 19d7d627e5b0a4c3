/*
 * Runs the player's Dear ImGui overlay and times frames for it. One Overlay value, State, holds
 * the visibility, the message, the pass switches and the smoothed times. StartOverlay must succeed
 * first: it creates the ImGui context, turns every switch on and points PassEnabled at the
 * switches. Each frame, RenderPlayerFrame renders the picture and profiles every pass only while
 * the overlay shows. DrawOverlay then draws the panel, the timeline strip and the message on top,
 * and returns the seek or rerender the user asked for.
 */
#include "tools/player/overlay.h"

#include "content/common/show_sections.h"
#include "core/content_tables.h"
#include "platform/player_platform.h"
#include "resources/render_target.h"
#include "timeline/render_frame.h"
#include "tools/capture/pass_profile.h"
#include "tools/player/pass_report.h"
#include "tools/player/show_time.h"
#include "tools/player/timeline_strip.h"

#include <backends/imgui_impl_opengl3.h>
#include <chrono>
#include <cstdio>
#include <imgui.h>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float FontPixels = 16.0f;
constexpr float StripHeight = 64.0f;
constexpr float PanelWidth = 470.0f;
// The share of each new frame in the smoothed times.
constexpr double SmoothWeight = 0.1;

struct Overlay {
    bool started = false;
    bool visible = false;
    std::string message;
    // Owns the switches PassEnabled points at, one per pass; a checkbox writes straight into this
    // array.
    std::unique_ptr<bool[]> passOn;
    // Indexed by pass number; PassesByCost orders the table by it.
    std::vector<double> passMs; // smoothed, while the overlay shows
    int64_t timedFrames = 0;
    double frameMs = 0.0;    // smoothed render time
    double intervalMs = 0.0; // smoothed time between rendered frames
    // Start of the previous rendered frame; the default value means there is no interval to
    // measure yet.
    Clock::time_point lastFrame;
    // The selection stays until its pass is clicked again, while the hover is set afresh each
    // frame and wins when the strip picks a pass to mark.
    int32_t selectedPass = -1;
    int32_t hoveredPass = -1;
};
Overlay State;

// An exponential moving average in which zero means nothing measured, so the first sample is taken
// as it is; with smoothed 10 and latest 20 the result is 10 + 0.1 × 10 = 11.
void Smooth(double latest, double* smoothed) {
    *smoothed = *smoothed == 0.0 ? latest : *smoothed + SmoothWeight * (latest - *smoothed);
}

void DrawMessage() {
    if (State.message.empty()) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f));
    ImGui::SetNextWindowBgAlpha(0.9f);
    // The two pushed colours give the box its red look and are popped together after End.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(110, 20, 20, 235));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(255, 90, 90, 255));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav;
    ImGui::Begin("message", nullptr, flags);
    // Lines wrap at 60% of the window width, so long compiler messages stay readable.
    ImGui::PushTextWrapPos(ImGui::GetIO().DisplaySize.x * 0.6f);
    ImGui::TextUnformatted(State.message.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleColor(2);
}

void DrawReadouts(const OverlayInput& in, const TargetView& view) {
    const SectionSpan section = SectionAt(in.ticks);
    ImGui::Text("tick %.2f   %s   bar %s   %s", in.ticks, ClockTimeOf(in.ticks).c_str(),
                BarBeatOf(in.ticks).c_str(), ShowSections[section.index].name);
    if (in.paused) {
        ImGui::Text("paused; last frame %.1f ms", State.frameMs);
    } else {
        // Frames per second come from the smoothed interval, so 16.7 ms shows about 60; before any
        // interval is measured it shows 0.
        ImGui::Text("%.1f fps, frame %.1f ms", State.intervalMs > 0.0 ? 1000.0 / State.intervalMs : 0.0,
                    State.frameMs);
    }
    if (view.target >= 0) {
        ImGui::Text("viewing target %d, texture %d, level %d, layer %d (V, Shift+V, 0)",
                    Content.renderTargets[view.target].id, view.texture, view.level, view.layer);
    }
    ImGui::TextWrapped(
        "Pass times: glFinish after each pass while the overlay shows, so frames run slower.%s",
        State.timedFrames == 0 ? " No frame timed yet: play, step or seek." : "");
}

bool DrawPasses() {
    bool changed = false;
    // Reset before the header check, so a collapsed list leaves no hovered pass for the strip.
    State.hoveredPass = -1;
    if (!ImGui::CollapsingHeader("Passes, costliest first", ImGuiTreeNodeFlags_DefaultOpen)) {
        return false;
    }
    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV;
    if (!ImGui::BeginTable("passes", 4, flags, ImVec2(0.0f, ImGui::GetTextLineHeightWithSpacing() * 16.0f))) {
        return false;
    }
    // Keeps the header row in place while the table, 16 lines high, scrolls.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("on", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("pass", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("draws into", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("ms", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableHeadersRow();
    for (const int32_t p : PassesByCost(State.passMs)) {
        ImGui::TableNextRow();
        // Each row gets its own ID scope, so the same checkbox label in every row stays distinct.
        ImGui::PushID(p);
        ImGui::TableNextColumn();
        // The call sits before `|| changed` so that every checkbox is still drawn after an earlier
        // one changed.
        changed = ImGui::Checkbox("##on", &State.passOn[static_cast<size_t>(p)]) || changed;
        ImGui::TableNextColumn();
        char label[16];
        std::snprintf(label, sizeof label, "%d", p);
        if (ImGui::Selectable(label, State.selectedPass == p)) {
            // Clicking the selected pass again clears the selection.
            State.selectedPass = State.selectedPass == p ? -1 : p;
        }
        if (ImGui::IsItemHovered()) {
            State.hoveredPass = p;
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(PassTargetName(p).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%7.2f", State.passMs[static_cast<size_t>(p)]);
        ImGui::PopID();
    }
    ImGui::EndTable();
    return changed;
}

void DrawActiveClips(double ticks) {
    if (!ImGui::CollapsingHeader("Clips at this tick")) {
        return;
    }
    for (const ActiveClip& c : ActiveClipsAt(ticks)) {
        if (c.effect >= 0) {
            ImGui::Text("pass %d  clip %d  effect %d", c.pass, c.clip, c.effect);
        } else {
            ImGui::Text("pass %d  clip %d  animation", c.pass, c.clip);
        }
    }
}

void DrawTargets(TargetView* view) {
    if (!ImGui::CollapsingHeader("Render targets")) {
        return;
    }
    const std::string current = view->target < 0
                                    ? std::string("screen")
                                    : std::to_string(Content.renderTargets[view->target].id) + "  " +
                                          DescribeTarget(Content.renderTargets[view->target]);
    if (ImGui::BeginCombo("target", current.c_str())) {
        // Picking a target starts again at texture, level and layer 0 but keeps the exposure.
        if (ImGui::Selectable("screen", view->target < 0)) {
            *view = TargetView{-1, 0, 0, 0, view->exposure};
        }
        for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
            const RenderTargetDesc& target = Content.renderTargets[i];
            const std::string label = std::to_string(target.id) + "  " + DescribeTarget(target);
            if (ImGui::Selectable(label.c_str(), view->target == i)) {
                *view = TargetView{i, 0, 0, 0, view->exposure};
            }
        }
        ImGui::EndCombo();
    }
    if (view->target < 0) {
        return;
    }
    const RenderTargetDesc& target = Content.renderTargets[view->target];
    if (target.textureCount > 1) {
        ImGui::SliderInt("texture", &view->texture, 0, target.textureCount - 1,
                         ShadeOf(target, view->texture) == ViewShade::Depth ? "%d (depth)" : "%d");
    }
    if (TargetLevelCount(target) > 1) {
        ImGui::SliderInt("level", &view->level, 0, TargetLevelCount(target) - 1);
    }
    // Clamped before the layer count is asked for, since that count depends on the texture and
    // level the sliders above may have changed.
    ClampTargetView(view);
    const int32_t layers = TargetLayerCount(target, view->texture, view->level);
    if (layers > 1) {
        ImGui::SliderInt("layer", &view->layer, 0, layers - 1);
    }
    const ViewShade shade = ShadeOf(target, view->texture);
    if (shade == ViewShade::Exposure) {
        ImGui::SliderFloat("exposure EV", &view->exposure, -10.0f, 10.0f, "%.1f");
    } else if (shade == ViewShade::Depth) {
        ImGui::SliderFloat("depth EV", &view->exposure, 0.0f, 16.0f, "%.1f");
        ImGui::TextDisabled("grey = 1 - (1 - depth) * 2^EV: far white, near darker");
    }
    ClampTargetView(view);
}

OverlayActions DrawPanel(const OverlayInput& in, TargetView* view, float width, float height) {
    OverlayActions actions;
    // The panel is fixed 8 pixels in from the right edge and is short enough to leave room for the
    // strip along the bottom.
    ImGui::SetNextWindowPos(ImVec2(width - PanelWidth - 8.0f, 8.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(PanelWidth, height - StripHeight - 16.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("overlay (Tab)", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoCollapse);
    DrawReadouts(in, *view);
    actions.rerender = DrawPasses();
    DrawActiveClips(in.ticks);
    DrawTargets(view);
    ImGui::End();
    const StripInput strip{in.ticks, in.loop, in.loopStart, in.loopEnd,
                           State.hoveredPass >= 0 ? State.hoveredPass : State.selectedPass};
    actions.seek = DrawTimelineStrip(strip, StripHeight, &actions.seekTicks);
    return actions;
}

} // namespace

bool StartOverlay() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No ini file, so the window layout is never saved between runs.
    io.IniFilename = nullptr;
    const std::string font = std::string(DEJAVU_FONT_DIR) + "/DejaVuSans.ttf";
    // The font is added only if its file opens; otherwise ImGui keeps its built-in font.
    if (std::FILE* f = std::fopen(font.c_str(), "rb")) {
        std::fclose(f);
        io.Fonts->AddFontFromFileTTF(font.c_str(), FontPixels);
    }
    ImGui::StyleColorsDark();
    // Platform input starts first, then the OpenGL 3 renderer with GLSL 430 shaders; on failure
    // the switches are never set up and `started` stays false.
    if (!PlatformStartUi() || !ImGui_ImplOpenGL3_Init("#version 430")) {
        return false;
    }
    State.passOn = std::make_unique<bool[]>(static_cast<size_t>(Content.passCount));
    for (int32_t p = 0; p < Content.passCount; ++p) {
        State.passOn[static_cast<size_t>(p)] = true;
    }
    State.passMs.assign(static_cast<size_t>(Content.passCount), 0.0);
    PassEnabled = State.passOn.get();
    State.started = true;
    return true;
}

void ToggleOverlay() {
    State.visible = !State.visible;
}

bool OverlayVisible() {
    return State.visible;
}

void SetOverlayMessage(const std::string& text) {
    State.message = text;
}

void RenderPlayerFrame() {
    const Clock::time_point start = Clock::now();
    // The interval runs from one call's start to the next, so it includes all the player does
    // between frames.
    if (State.lastFrame != Clock::time_point{}) {
        Smooth(std::chrono::duration<double, std::milli>(start - State.lastFrame).count(), &State.intervalMs);
    }
    State.lastFrame = start;
    if (!State.visible) {
        // While hidden, the frame is timed by the clock around the whole render.
        RenderFrame();
        Smooth(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), &State.frameMs);
        return;
    }
    PassTimes times;
    RenderFrameProfiled(&times);
    // The first timed frame uses weight 1 and takes the pass times as they are; later frames blend
    // in at SmoothWeight.
    SmoothTimes(times.sumMs, State.timedFrames == 0 ? 1.0 : SmoothWeight, &State.passMs);
    ++State.timedFrames;
    Smooth(times.frameSumMs, &State.frameMs);
}

OverlayActions DrawOverlay(const OverlayInput& in, TargetView* view, int32_t windowWidth,
                           int32_t windowHeight) {
    // Before StartOverlay succeeds there is no ImGui context, so nothing is drawn.
    if (!State.started) {
        return OverlayActions{};
    }
    // The backend, then the platform, then ImGui's own new-frame call, the order the ImGui
    // backends expect.
    ImGui_ImplOpenGL3_NewFrame();
    PlatformNewUiFrame();
    ImGui::NewFrame();
    if (in.paused) {
        // The frame rate counts from the first frame played after the pause.
        State.lastFrame = Clock::time_point{};
        State.intervalMs = 0.0;
    }
    OverlayActions actions;
    if (State.visible) {
        actions = DrawPanel(in, view, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    }
    // The message is drawn outside the visibility check, so errors show even with the overlay
    // hidden.
    DrawMessage();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return actions;
}
