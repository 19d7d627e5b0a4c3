// The build-time synthesizer: song parsing, grid timing, the master's limits,
// and renders that come out the same bits every time.

#include "tools/synth/render.h"
#include "tools/synth/song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A failed parse is reported as a test failure with the parser's message, but the partly filled
// song is still returned.
Song Parse(const std::string& text) {
    Song song;
    std::string error;
    EXPECT_TRUE(ParseSong(text, &song, &error)) << error;
    return song;
}

// The PCM is interleaved stereo, so sample index i belongs to frame i / 2. Returns -1 for
// all-silent output.
int64_t FirstNonZeroFrame(const std::vector<int16_t>& pcm) {
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (pcm[i] != 0) {
            return static_cast<int64_t>(i / 2);
        }
    }
    return -1;
}

// 64-bit FNV-1a over each sample's low byte and then its high byte. Taking the bytes by shifting
// makes the hash independent of the host's byte order.
uint64_t Fnv1a(const std::vector<int16_t>& pcm) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int16_t sample : pcm) {
        const uint16_t bits = static_cast<uint16_t>(sample);
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (bits >> shift) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

TEST(SynthSong, RejectsMistakesNamingTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"instrument a\n  osc1.wave squiggle\nend\n", "line 2: bad value 'squiggle'"},
        {"instrument a\n  nosuch 1\nend\n", "line 2: unknown instrument parameter 'nosuch'"},
        {"instrument a\nend\ninstrument a\nend\n", "line 3: instrument 'a' defined twice"},
        {"instrument b from a\nend\n", "line 1: 'instrument NAME from BASE'"},
        {"pattern p\n  x.x\nend\n", "line 3: pattern 'p' has 3 rows"},
        {"pattern p\n  H-4 ...............\nend\n", "line 2: bad pattern word 'H-4'"},
        {"pattern p\n  A-4:120 ...............\nend\n", "line 2: bad pattern word 'A-4:120'"},
        {"pattern p\n  A-4+B-4+C-5+D-5+E-5+F-5+G-5 ...............\nend\n", "line 2: bad pattern word"},
        {"instrument a\nend\narrange\n  0 a nopattern\nend\n", "line 4: unknown instrument or pattern"},
        {"instrument a\nend\npattern p\n................\nend\narrange\n  0 a p x0\nend\n",
         "line 7: bad placement option 'x0'"},
        {"instrument a\nend\nramp a gain 4 0 2 1\n", "line 3: bad ramp numbers"},
        {"instrument a\nend\nramp a gain 0 0 2 1 exp\n", "exponential ramp needs"},
        {"master\n  loudness 3\nend\n", "line 2: unknown master setting 'loudness'"},
        {"pattern p\n", "missing 'end'"},
        {"tempo 120\n", "line 1: unexpected 'tempo'"},
    };
    for (const auto& c : cases) {
        Song song;
        std::string error;
        EXPECT_FALSE(ParseSong(c.text, &song, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nfor: " << c.text;
    }
}

// Note names map as A-4 = 69, so F#3 = 54, C#4 = 61, Bb3 = 58 and D-4 = 62. The pattern words give
// 1 + 1 + 1 + 5 + 8 = 16 rows: each character of "x.X-o" and of the dots is one row.
TEST(SynthSong, ReadsNotesChordsRunsAndPlacements) {
    const Song song = Parse("instrument lead   # the lead\n"
                            "    note F#3\n"
                            "    filter.type bandpass\n"
                            "end\n"
                            "instrument echo from lead\n"
                            "    gain -6\n"
                            "end\n"
                            "pattern p\n"
                            "    A-4 C#4:50 Bb3+D-4 x.X-o ........\n"
                            "end\n"
                            "arrange\n"
                            "    4 echo p x3 -12\n"
                            "    8 lead p for 2\n"
                            "end\n");
    ASSERT_EQ(song.instruments.size(), 2u);
    EXPECT_EQ(song.instruments[0].patch.v[BaseNote], 54);
    // "from lead" copies the base's whole patch, so the note and filter type carry over while gain
    // is overridden.
    EXPECT_EQ(song.instruments[1].patch.v[BaseNote], 54) << "a derived instrument starts from its base";
    EXPECT_EQ(song.instruments[1].patch.v[FilterType], FilterBand);
    EXPECT_EQ(song.instruments[1].patch.v[Gain], -6);

    const std::vector<Cell>& rows = song.patterns[0].rows;
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].notes[0], 69);
    EXPECT_EQ(rows[1].notes[0], 61);
    // The ":50" suffix is a velocity percentage, giving 0.5.
    EXPECT_EQ(rows[1].velocity, 0.5);
    ASSERT_EQ(rows[2].noteCount, 2);
    EXPECT_EQ(rows[2].notes[0], 58);
    EXPECT_EQ(rows[2].notes[1], 62);
    const struct {
        int row;
        CellKind kind;
        double velocity;
    } runs[] = {{3, CellKind::Notes, 0.75},  {4, CellKind::Empty, 1.0}, {5, CellKind::Notes, 1.0},
                {6, CellKind::Release, 1.0}, {7, CellKind::Notes, 0.4}, {8, CellKind::Empty, 1.0}};
    for (const auto& run : runs) {
        EXPECT_EQ(rows[run.row].kind, run.kind) << "row " << run.row;
        EXPECT_EQ(rows[run.row].velocity, run.velocity) << "row " << run.row;
        EXPECT_EQ(rows[run.row].baseNote, run.kind == CellKind::Notes) << "row " << run.row;
    }

    ASSERT_EQ(song.placements.size(), 2u);
    EXPECT_EQ(song.placements[0].startBar, 4);
    EXPECT_EQ(song.placements[0].bars, 3);
    // "x3" sets the placement's length in bars, and the bare "-12" transposes it down an octave.
    // "for 2" is the other way to give a length.
    EXPECT_EQ(song.placements[0].transpose, -12);
    EXPECT_EQ(song.placements[1].bars, 2);
}

// The row-to-frame values are pinned. Row 256 is tick 1536, six ticks per row.
TEST(SynthGrid, RowsStartAtTheirTicksInSampleFrames) {
    EXPECT_EQ(RowFrame(0), 0);
    EXPECT_EQ(RowFrame(4), 14074);
    EXPECT_EQ(RowFrame(256), 900766);   // tick 1536
    EXPECT_EQ(RowFrame(1600), 5629787); // tick 9600

    // A noise hit on row 4 is silent before its frame and sounds from it on.
    const Song song = Parse("instrument hit\n"
                            "    osc1.wave off\n"
                            "    noise.level 1\n"
                            "    amp.sustain 0\n"
                            "    amp.decay 0.05\n"
                            "end\n"
                            "pattern p\n"
                            "    ....x...........\n"
                            "end\n"
                            "arrange\n"
                            "    0 hit p\n"
                            "end\n");
    // The hit instrument has no oscillator and only noise, so the first non-zero frame marks
    // exactly where row 4 starts.
    EXPECT_EQ(FirstNonZeroFrame(RenderSong(song, 20000)), 14074);
}

// Every kind of sound the synthesizer makes, in one second and a half.
const char* const EverythingSong = R"(
master
    gain 3
    delay.rows 2
    duck.release 0.2
    fade.start 1.3
    fade.end 1.45
end
instrument kick
    osc1.wave sine
    note G-1
    pitch.env 40
    pitch.decay 0.1
    noise.level 0.2
    filter.type lowpass
    filter.cutoff 160
    filter.env 5
    filter.decay 0.03
    amp.decay 0.4
    amp.sustain 0
    drive 1.2
    duck.source 1
    stack 1
end
instrument clap
    osc1.wave off
    noise.level 1
    filter.type bandpass
    filter.cutoff 1300
    filter.resonance 0.4
    amp.decay 0.2
    amp.sustain 0
    burst 3
    send.reverb 0.5
    stack 1
end
instrument hat
    osc1.wave pulse
    osc1.voices 6
    osc1.detune 1900
    noise.level 0.8
    note C-8
    filter.type highpass
    filter.cutoff 7500
    amp.decay 0.05
    amp.sustain 0
    choke 1
end
instrument pad
    osc1.wave saw
    osc1.voices 7
    osc1.detune 25
    osc1.spread 0.9
    osc2.wave triangle
    osc2.pitch 12
    sub.level 0.3
    filter.type lowpass
    filter.poles 4
    filter.cutoff 900
    filter.resonance 0.3
    filter.keytrack 0.5
    amp.attack 0.2
    amp.release 0.3
    highpass 150
    duck 0.6
    send.reverb 0.4
end
instrument lead
    osc1.wave pulse
    osc1.width 0.3
    vibrato.depth 0.3
    vibrato.delay 0.1
    glide 0.03
    filter.type lowpass
    filter.env 2
    filter.velocity 1
    send.delay 0.4
end
pattern drums
    x...x...x...x...
end
pattern claps
    ....x.......x...
end
pattern hats
    xoxoXoxoxoxoXoxo
end
pattern chords
    A-3+C-4+E-4 ....... F-3+A-3+C-4 .......
end
pattern tune
    A-4 ... C-5 . E-5:60 . G-5 ... - . A-5 .
end
arrange
    0 kick drums
    0 clap claps
    0 hat hats
    0 pad chords
    0 lead tune
end
ramp pad filter.cutoff 0 300 1 2000 exp
ramp lead gain 0 -12 1 0
)";

// 66150 frames is 1.5 s at 44100 Hz, the length of EverythingSong. Rendering twice and comparing
// whole vectors catches any state that leaks between renders.
TEST(SynthRender, TheSameSongRendersTheSameBits) {
    const Song song = Parse(EverythingSong);
    const std::vector<int16_t> first = RenderSong(song, 66150);
    const std::vector<int16_t> second = RenderSong(song, 66150);
    ASSERT_EQ(first, second);
    double energy = 0.0;
    for (int16_t sample : first) {
        energy += static_cast<double>(sample) * sample;
    }
    // The mean square per sample must exceed 1000², that is, an RMS above 1000.
    EXPECT_GT(energy / first.size(), 1000.0 * 1000.0) << "the excerpt should be far from silent";
    // Pinned: a change here means every build's soundtrack changes too.
    EXPECT_EQ(Fnv1a(first), 0xf95e4550b87813cull);
}

// Peak magnitude of the left channel over [fromSeconds, toSeconds).
int PeakBetween(const std::vector<int16_t>& pcm, double fromSeconds, double toSeconds) {
    // Steps by 2 from an even index, so only left-channel samples are read. Both time bounds are
    // converted to frames before doubling.
    int peak = 0;
    for (size_t i = static_cast<size_t>(fromSeconds * 44100) * 2;
         i < static_cast<size_t>(toSeconds * 44100) * 2; i += 2) {
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    }
    return peak;
}

// The 88200-frame render is 2 s. The 1.0–1.2 s window lies inside the one-bar placement, and the
// 1.6–1.8 s window lies after it ends.
TEST(SynthRender, PlacementEndsHeldNotesAndLetsHitsRingOut) {
    // One bar is 1.277 s. A held organ note stops with its placement; a hit
    // with a slow decay and no sustain keeps ringing after it.
    const struct {
        const char* envelope;
        bool ringsOn;
    } cases[] = {{"    amp.sustain 1\n    amp.release 0.05\n", false},
                 {"    amp.sustain 0\n    amp.decay 8\n", true}};
    for (const auto& c : cases) {
        const Song song = Parse(std::string("instrument tone\n    osc1.wave sine\n") + c.envelope +
                                "end\n"
                                "pattern p\n    A-4 ...............\nend\n"
                                "arrange\n    0 tone p\nend\n");
        const std::vector<int16_t> pcm = RenderSong(song, 88200);
        SCOPED_TRACE(c.envelope);
        EXPECT_GT(PeakBetween(pcm, 1.0, 1.2), 3000);
        EXPECT_EQ(PeakBetween(pcm, 1.6, 1.8) > 1000, c.ringsOn);
    }
}

// The trigger has its oscillator off, so it adds no sound of its own. It only ducks the tone
// through duck.source. A depth of 0 must leave the level within ±3%. A depth of 0.8 must bring it
// to 20–40% of its level before the hit.
TEST(SynthRender, KickDucksTheTracksThatAskForIt) {
    // A silent trigger on row 8 (0.638 s) ducks a steady tone by its depth.
    const struct {
        double depth;
        double lowest; // level right after the hit, relative to before it
        double highest;
    } cases[] = {{0.0, 0.97, 1.03}, {0.8, 0.2, 0.4}};
    for (const auto& c : cases) {
        const Song song =
            Parse("master\n    comp.threshold 0\n    gain -12\nend\n"
                  "instrument trigger\n    osc1.wave off\n    duck.source 1\n    amp.sustain 0\nend\n"
                  "instrument tone\n    osc1.wave sine\n    duck " +
                  std::to_string(c.depth) +
                  "\nend\n"
                  "pattern hit\n    ........x.......\nend\n"
                  "pattern held\n    A-4 ...............\nend\n"
                  "arrange\n    0 trigger hit\n    0 tone held\nend\n");
        const std::vector<int16_t> pcm = RenderSong(song, 44100);
        const int before = PeakBetween(pcm, 0.55, 0.63);
        // The "after" window starts about 5 ms past the 0.638 s hit. The recovery check at
        // 0.95–1.0 s must come back within 5% of the level before it.
        const double after = PeakBetween(pcm, 0.643, 0.65) / static_cast<double>(before);
        SCOPED_TRACE(c.depth);
        EXPECT_GT(before, 1000);
        EXPECT_GE(after, c.lowest);
        EXPECT_LE(after, c.highest);
        EXPECT_NEAR(PeakBetween(pcm, 0.95, 1.0) / static_cast<double>(before), 1.0, 0.05) << "recovered";
    }
}

// Magnitude of one frequency in the left channel, Hann-windowed.
double Magnitude(const std::vector<int16_t>& pcm, size_t first, size_t count, double hz) {
    // A single-frequency DFT over count left-channel frames starting at frame first. The Hann
    // window w keeps leakage from nearby harmonics out of the bin being measured.
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * i / count);
        const double x = pcm[(first + i) * 2] * w;
        const double phase = 2.0 * 3.141592653589793 * hz * i / 44100.0;
        re += x * std::cos(phase);
        im -= x * std::sin(phase);
    }
    return std::sqrt(re * re + im * im);
}

// For example, the 7th harmonic is 7 × 3520 = 24640 Hz, which folds to 44100 − 24640 = 19460 Hz.
// The limits checked at the three folded frequencies are well below the naive levels.
TEST(SynthRender, SawAndPulseAreBandLimited) {
    // A-7 (3520 Hz): its 7th, 9th and 11th harmonics lie above the Nyquist
    // frequency and would fold back to 19460, 12420 and 8900 Hz. A naive
    // oscillator leaves them at 1/k of the fundamental (-17, -19, -21 dB).
    const struct {
        const char* wave;
        double secondHarmonicDb; // saw: 1/2; square: none
    } cases[] = {{"saw", -6.0}, {"pulse", -200.0}};
    for (const auto& c : cases) {
        const Song song = Parse(std::string("master\n    comp.threshold 0\n    gain -12\nend\n"
                                            "instrument tone\n    osc1.wave ") +
                                c.wave +
                                "\nend\n"
                                "pattern p\n    A-7 ...............\nend\n"
                                "arrange\n    0 tone p\nend\n");
        const std::vector<int16_t> pcm = RenderSong(song, 44100);
        // Measures 16384 frames starting at frame 8192, well after the note's onset.
        const double fundamental = Magnitude(pcm, 8192, 16384, 3520.0);
        const auto db = [&](double hz) {
            // Level relative to the fundamental in dB. A saw's second harmonic at half amplitude
            // gives 20·log10(0.5) ≈ -6 dB.
            return 20.0 * std::log10(Magnitude(pcm, 8192, 16384, hz) / fundamental);
        };
        SCOPED_TRACE(c.wave);
        if (c.secondHarmonicDb > -100.0) {
            EXPECT_NEAR(db(7040.0), c.secondHarmonicDb, 1.0);
        } else {
            EXPECT_LT(db(7040.0), -60.0);
        }
        EXPECT_LT(db(19460.0), -24.0);
        EXPECT_LT(db(12420.0), -33.0);
        EXPECT_LT(db(8900.0), -40.0);
    }
}

// A lopsided pulse chord, full of DC, at `gainDb` into the master.
std::vector<int16_t> RenderBuzz(int gainDb) {
    // A pulse width of 0.1 puts a large DC offset in the raw signal. The three detuned voices of a
    // three-note chord make a dense mix. The fade from 1.5 s to 1.8 s ends well inside the 2 s
    // render.
    const Song song = Parse("master\n"
                            "    gain " +
                            std::to_string(gainDb) +
                            "\n"
                            "    ceiling -1\n"
                            "    fade.start 1.5\n"
                            "    fade.end 1.8\n"
                            "end\n"
                            "instrument buzz\n"
                            "    osc1.wave pulse\n"
                            "    osc1.width 0.1\n"
                            "    osc1.voices 3\n"
                            "    osc1.detune 10\n"
                            "end\n"
                            "pattern p\n"
                            "    A-2+E-3+A-3 ...............\n"
                            "end\n"
                            "arrange\n"
                            "    0 buzz p\n"
                            "end\n");
    return RenderSong(song, 88200);
}

TEST(SynthRender, LimiterHoldsAHotMixUnderTheCeiling) {
    const std::vector<int16_t> pcm = RenderBuzz(24);
    // 0.8912509381337456 is 10^(-1/20). The +1 allows for the scaled sample being rounded up.
    const int ceiling = static_cast<int>(32767 * 0.8912509381337456) + 1; // -1 dBFS
    int peak = 0;
    for (int16_t sample : pcm) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_LE(peak, ceiling);
    // The second bound keeps the test from passing just because the output is quiet. With +24 dB
    // of gain the limiter must be holding the peak within 10% of the ceiling.
    EXPECT_GT(peak, ceiling * 9 / 10) << "the limiter should hold the level near the ceiling";
}

TEST(SynthRender, MasterRemovesDcAndFadesToSilence) {
    const std::vector<int16_t> pcm = RenderBuzz(-12);
    // Mean over 0.5 s to 1.5 s, once the high-pass has settled, against the
    // pulse's own offset of about 0.8 of its amplitude.
    double sum = 0.0;
    double energy = 0.0;
    // Sample indices 44100 to 132300 are frames 22050 to 66150 (0.5 s to 1.5 s), both channels,
    // hence the count of 2 × 44100.
    for (size_t i = 2 * 22050; i < 2 * 66150; ++i) {
        sum += pcm[i];
        energy += static_cast<double>(pcm[i]) * pcm[i];
    }
    const double count = 2 * 44100;
    EXPECT_GT(energy / count, 1000.0 * 1000.0) << "the buzz should be clearly audible";
    // A mean under 5 is negligible beside an RMS above 1000, so the DC is gone.
    EXPECT_LT(std::abs(sum / count), 5.0);
    // Frame 79380 is 1.8 s, the fade's end. From there every sample of both channels must be
    // exactly zero.
    for (size_t i = 2 * 79380; i < pcm.size(); ++i) {
        ASSERT_EQ(pcm[i], 0) << "frame " << i / 2 << " after the fade";
    }
}

} // namespace
