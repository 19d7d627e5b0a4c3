/*
 * Answers the overlay's questions about passes from the Content tables: which clips run at a tick,
 * the pass order by cost, and the per-pass time averages. None of it keeps state between calls.
 */
#include "tools/player/pass_report.h"

#include "core/clip_activity.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"

#include <algorithm>
#include <numeric>

std::vector<ActiveClip> ActiveClipsAt(double ticks) {
    std::vector<ActiveClip> clips;
    for (int32_t p = 0; p < Content.passCount; ++p) {
        const PassDesc& pass = Content.passes[p];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            if (clip.clipData == nullptr) {
                continue;
            }
            const EffectDesc* effect = clip.clipData->effect;
            if (effect == nullptr) {
                if (IsAnimationActive(clip, ticks)) {
                    clips.push_back(ActiveClip{p, c, -1});
                }
                continue;
            }
            if (!IsDrawActive(clip, ticks, (effect->stateFlags & EffectFlags::PrecomputeOnly) != 0)) {
                continue;
            }
            const EffectDesc* const* table = Content.effectTable;
            // The effect's number is its position in Content.effectTable, found by comparing
            // pointers.
            const auto found = std::find(table, table + Content.effectCount, effect);
            clips.push_back(ActiveClip{p, c, static_cast<int32_t>(found - table)});
        }
    }
    return clips;
}

std::vector<int32_t> PassesByCost(const std::vector<double>& ms) {
    std::vector<int32_t> order(ms.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort on descending time keeps tied passes in pass order, so times {2, 5, 5} give
    // {1, 2, 0}.
    std::stable_sort(order.begin(), order.end(), [&ms](int32_t a, int32_t b) {
        return ms[static_cast<size_t>(a)] > ms[static_cast<size_t>(b)];
    });
    return order;
}

void SmoothTimes(const std::vector<double>& latest, double weight, std::vector<double>* smoothed) {
    // A size change, such as the first call with an empty list, takes the new times whole.
    if (smoothed->size() != latest.size()) {
        *smoothed = latest;
        return;
    }
    for (size_t i = 0; i < latest.size(); ++i) {
        (*smoothed)[i] += weight * (latest[i] - (*smoothed)[i]);
    }
}
