/*
 * Draws the timeline as one ImGui window across the bottom of the display, with an invisible
 * button covering its content. The top half shows one pass's clips, and the bottom half the show's
 * sections. The loop range and the play head are painted over both halves. XAtTick and TickAtX map
 * between pixels and ticks over 0 to ShowEndTicks. A seek is reported only on the frame the button
 * is released, using the tick under the pointer at that moment. DrawTimelineStrip must run inside
 * an ImGui frame.
 */
#include "tools/player/timeline_strip.h"

#include "content/common/show_sections.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "tools/player/show_time.h"

#include <algorithm>
#include <imgui.h>
#include <iterator>
#include <string>

namespace {

// Sections alternate between the two colours by index, i % 2.
constexpr ImU32 SectionColours[] = {IM_COL32(70, 90, 130, 255), IM_COL32(90, 70, 120, 255)};
// Neighbouring clips alternate, so that where one ends and the next starts shows.
constexpr ImU32 ClipColours[] = {IM_COL32(200, 160, 60, 255), IM_COL32(230, 110, 50, 255)};
constexpr ImU32 LoopColour = IM_COL32(80, 200, 120, 70);
constexpr ImU32 HeadColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 PointerColour = IM_COL32(255, 220, 120, 200);

void DrawSections(ImDrawList* draw, const StripSpan& span, float top, float bottom) {
    const int32_t count = static_cast<int32_t>(std::size(ShowSections));
    for (int32_t i = 0; i < count; ++i) {
        const double start = ShowSections[i].startTick;
        // The last section runs to the strip's end.
        const double end = i + 1 < count ? ShowSections[i + 1].startTick : span.endTicks;
        const float x0 = XAtTick(start, span);
        const float x1 = XAtTick(end, span);
        draw->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), SectionColours[i % 2]);
        const ImVec2 size = ImGui::CalcTextSize(ShowSections[i].name);
        // A name is drawn only if it fits with 3 pixels to spare on each side.
        if (size.x + 6.0f < x1 - x0) {
            draw->AddText(ImVec2(x0 + 3.0f, top + (bottom - top - size.y) / 2.0f), IM_COL32_WHITE,
                          ShowSections[i].name);
        }
    }
}

void DrawClips(ImDrawList* draw, const StripSpan& span, int32_t pass, float top, float bottom) {
    // An out-of-range pass, -1 included, draws no clips and no label.
    if (pass < 0 || pass >= Content.passCount) {
        return;
    }
    const PassDesc& p = Content.passes[pass];
    for (int32_t c = 0; c < p.clipCount; ++c) {
        const ClipDesc& clip = p.clips[c];
        const float x0 = XAtTick(clip.startTick, span);
        // At least a pixel, so that short clips show.
        const float x1 =
            std::max(XAtTick(static_cast<double>(clip.startTick) + clip.durationTicks, span), x0 + 1.0f);
        draw->AddRectFilled(ImVec2(x0, top + 2.0f), ImVec2(x1, bottom - 2.0f), ClipColours[c % 2]);
    }
    const std::string label = "pass " + std::to_string(pass);
    draw->AddText(ImVec2(span.x + 3.0f, top), IM_COL32_WHITE, label.c_str());
}

} // namespace

double TickAtX(float x, const StripSpan& span) {
    // With x 8, width 1000 and endTicks 40000, pointer x 258 gives share 0.25, so tick 10000. A
    // pointer past either end gives 0 or the end.
    const double share = std::clamp(static_cast<double>(x - span.x) / span.width, 0.0, 1.0);
    return share * span.endTicks;
}

float XAtTick(double ticks, const StripSpan& span) {
    // Ticks outside the show are pinned to the strip's edges.
    return span.x + static_cast<float>(std::clamp(ticks / span.endTicks, 0.0, 1.0) * span.width);
}

bool DrawTimelineStrip(const StripInput& in, float height, double* seekTicks) {
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0.0f, window.y - height));
    ImGui::SetNextWindowSize(ImVec2(window.x, height));
    ImGui::SetNextWindowBgAlpha(0.75f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::Begin("timeline", nullptr, flags);
    // The padding is read at Begin, so it can be popped straight after.
    ImGui::PopStyleVar();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    // A width of at least 1 keeps TickAtX from dividing by zero.
    const StripSpan span{origin.x, std::max(size.x, 1.0f), ShowEndTicks()};
    // The button is the item whose hovered, active and deactivated states are checked below.
    // Drawing happens in order, so clips and sections lie under the translucent loop, and the head
    // is drawn on top.
    ImGui::InvisibleButton("strip", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float middle = origin.y + size.y / 2.0f;
    const float bottom = origin.y + size.y;
    DrawClips(draw, span, in.pass, origin.y, middle);
    DrawSections(draw, span, middle, bottom);
    if (in.loop) {
        draw->AddRectFilled(ImVec2(XAtTick(in.loopStart, span), origin.y),
                            ImVec2(XAtTick(in.loopEnd, span), bottom), LoopColour);
    }
    const float head = XAtTick(in.ticks, span);
    draw->AddLine(ImVec2(head, origin.y), ImVec2(head, bottom), HeadColour, 2.0f);
    const ImGuiIO& io = ImGui::GetIO();
    // IsItemActive keeps the pointer line and tooltip during a drag, even after the pointer leaves
    // the strip.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        const double ticks = TickAtX(io.MousePos.x, span);
        draw->AddLine(ImVec2(io.MousePos.x, origin.y), ImVec2(io.MousePos.x, bottom), PointerColour);
        ImGui::SetTooltip("%s  %s  tick %.0f", ClockTimeOf(ticks).c_str(), BarBeatOf(ticks).c_str(), ticks);
    }
    // True on the frame the button is let go, after a click or a drag.
    const bool released = ImGui::IsItemDeactivated();
    if (released) {
        *seekTicks = TickAtX(io.MousePos.x, span);
    }
    ImGui::End();
    return released;
}
