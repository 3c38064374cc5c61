// mirkvault-tool soundpics: every sound of the game as a waveform and a
// spectrogram on one sheet, so a recipe can be judged by eye as well as by ear:
// its length, its peak against the -3 dBFS headroom line, its DC offset, the fades
// at both ends, and where its energy sits in frequency.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art_font.h"
#include "art_sheet.h"
#include "command_registry.h"
#include "media_globals.h"
#include "ndx_path.h"
#include "sound_synth.h"

// Draws one sheet of the game's sounds, a row each, with figures, waveform and spectrogram. The
// command parses every recipe first and stops before drawing if one is faulty, then renders them
// all, because the longest sets the time scale that both plots of a row need. The plotting helpers
// keep no state: they paint into the shared image at the corner they are given, and the sheet is
// written once at the end.
static int RunSoundPictures(int argc, char** argv);
static const bool registered = RegisterToolCommand(
    {"soundpics", "draw every sound's waveform and spectrogram on one BMP, for review", RunSoundPictures});

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 12, kLabelWidth = 170, kPlotWidth = 420, kPlotHeight = 72, kRowGap = 14;
// A real signal's spectrum mirrors above its middle, so half the bins suffice; each is rate / 256
// wide, about 86 Hz at 22050.
constexpr int kFftSize = 256, kBins = kFftSize / 2;
constexpr uint32_t kPaper = 0x1a1622, kPlotPaper = 0x0c0a10, kInk = 0xe6e1d3, kWave = 0x9bd860, kZero = 0x4d475c,
                   kHeadroom = 0xc23b32;

struct Stats {
    double seconds = 0, peakDb = -120, dcPercent = 0;
};

Stats Measure(const std::vector<int16_t>& s, int rate) {
    Stats st;
    st.seconds = double(s.size()) / rate;
    double sum = 0;
    int peak = 0;
    for (int16_t v : s) {
        sum += v;
        peak = std::max(peak, std::abs(int(v)));
    }
    // A zero peak means silence or no samples; skipping it avoids log10(0) and, for an empty
    // vector, a division by zero. DC is relative to the peak, not to full scale: a mean of 100
    // under a peak of 20000 gives 0.5 %.
    if (peak > 0) {
        st.peakDb = 20 * std::log10(peak / 32767.0);
        st.dcPercent = 100 * std::fabs(sum / double(s.size())) / peak;
    }
    return st;
}

// Min-max envelope per column, with the zero line and the -3 dBFS lines.
void DrawWave(art::Image& img, int left, int top, const std::vector<int16_t>& s, size_t total) {
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x) img.Set(left + x, top + y, kPlotPaper);
    const double half = kPlotHeight / 2.0 - 1;
    const int mid = top + kPlotHeight / 2;
    // 3 dB down is a factor of about 0.708, so with half at 35 pixels the dashes sit 25 above and
    // below the middle.
    const int headroom = int(std::lround(half * std::pow(10.0, -3 / 20.0)));
    for (int x = 0; x < kPlotWidth; ++x) {
        img.Set(left + x, mid, kZero);
        if (x % 4 < 2) {
            img.Set(left + x, mid - headroom, kHeadroom);
            img.Set(left + x, mid + headroom, kHeadroom);
        }
        // Neighbouring columns share their boundary, so no sample is skipped: a total of 22050
        // gives column 0 samples 0 to 51 and column 1 samples 52 to 104. Columns past the sound's
        // end keep just the zero line and dashes.
        const size_t from = size_t(x) * total / kPlotWidth, to = size_t(x + 1) * total / kPlotWidth;
        if (from >= s.size()) continue;
        // Starting both at 0 ties each bar to the zero line, even where a column's samples all lie
        // on one side.
        int lo = 0, hi = 0;
        // With total below 420 a column's range can be empty; from + 1 makes it show one sample.
        for (size_t i = from; i < std::min(std::max(to, from + 1), s.size()); ++i) {
            lo = std::min(lo, int(s[i]));
            hi = std::max(hi, int(s[i]));
        }
        const int y0 = mid - int(std::lround(hi / 32767.0 * half)), y1 = mid - int(std::lround(lo / 32767.0 * half));
        for (int y = y0; y <= y1; ++y) img.Set(left + x, y, kWave);
    }
}

uint32_t Heat(double level) {  // 0..1: black, purple, orange, pale yellow
    level = std::clamp(level, 0.0, 1.0);
    const double stops[][3] = {{12, 10, 16}, {122, 79, 168}, {255, 154, 46}, {255, 245, 200}};
    const double pos = level * 3;
    // The cap keeps stops[i + 1] inside the table at level 1, where t becomes 1 and yields the
    // last colour. Level 0.5 gives i = 1 and t = 0.5, halfway from purple to orange.
    const int i = std::min(2, int(pos));
    const double t = pos - i;
    uint32_t c = 0;
    for (int k = 0; k < 3; ++k)
        c = c << 8 | uint32_t(std::lround(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * t));
    return c;
}

// Short-time spectrum (Hann window), 0 Hz at the bottom, half the rate at the
// top, 60 dB of range below the loudest cell of all the sounds.
void DrawSpectrum(art::Image& img, int left, int top, const std::vector<int16_t>& s, size_t total) {
    std::vector<double> window(kFftSize);
    for (int i = 0; i < kFftSize; ++i) window[size_t(i)] = 0.5 - 0.5 * std::cos(2 * kPi * i / (kFftSize - 1));
    // The transform's sines and cosines once, not for every column.
    std::vector<double> cosines(size_t(kBins) * kFftSize), sines(size_t(kBins) * kFftSize);
    for (int k = 0; k < kBins; ++k)
        for (int i = 0; i < kFftSize; ++i) {
            cosines[size_t(k) * kFftSize + size_t(i)] = std::cos(2 * kPi * k * i / kFftSize) * window[size_t(i)];
            sines[size_t(k) * kFftSize + size_t(i)] = std::sin(2 * kPi * k * i / kFftSize) * window[size_t(i)];
        }
    std::vector<double> frame(kFftSize);
    for (int x = 0; x < kPlotWidth; ++x) {
        const long centre = long(size_t(x) * total / kPlotWidth);
        for (int i = 0; i < kFftSize; ++i) {
            // The frame runs from 128 samples before the column's position to 127 after, with
            // silence outside the sound. at must be signed: column 0 starts at -128.
            const long at = centre - kFftSize / 2 + i;
            frame[size_t(i)] = at < 0 || at >= long(s.size()) ? 0 : s[size_t(at)] / 32767.0;
        }
        std::vector<double> power(kBins, 0);
        for (int k = 0; k < kBins; ++k) {
            double a = 0, b = 0;
            for (int i = 0; i < kFftSize; ++i) {
                a += frame[size_t(i)] * cosines[size_t(k) * kFftSize + size_t(i)];
                b += frame[size_t(i)] * sines[size_t(k) * kFftSize + size_t(i)];
            }
            power[size_t(k)] = a * a + b * b;
        }
        for (int y = 0; y < kPlotHeight; ++y) {
            // 128 bins go onto 72 rows, so a row covers one or two and shows the louder, which
            // keeps a narrow tone visible. The bottom row takes bin 0, the top one bins 126 and
            // 127.
            const int k0 = (kPlotHeight - 1 - y) * kBins / kPlotHeight, k1 = (kPlotHeight - y) * kBins / kPlotHeight;
            double p = 0;
            for (int k = k0; k < std::max(k1, k0 + 1); ++k) p = std::max(p, power[size_t(k)]);
            // Full scale sine through the window gives about (N/4)^2.
            const double db = 10 * std::log10(p / ((kFftSize / 4.0) * (kFftSize / 4.0)) + 1e-12);
            // The reference is fixed at full scale, so colours compare between rows: power 4096 is
            // 0 dB and the brightest, 4.096 is -30 dB and mid-scale. Silence comes out at -120 dB,
            // because of the tiny addend, and is clamped to the darkest.
            img.Set(left + x, top + y, Heat((db + 60) / 60));
        }
    }
}

std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

static int RunSoundPictures(int argc, char** argv) {
    const bool help = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    if (help || argc != 3) {
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool soundpics SRC_DIR OUT.bmp\n"
                     "Renders every recipe SRC_DIR/NAME.snd of the game's sounds and draws, one\n"
                     "row each, its waveform (green; red dashes at -3 dBFS) and its spectrogram\n"
                     "(0 Hz at the bottom, half the rate at the top, 60 dB of range), all on\n"
                     "one time scale, with its length, peak and DC offset.\n");
        return help ? 0 : 2;
    }
    namespace fs = std::filesystem;
    const size_t count = size_t(kSoundFileCount);
    std::vector<sound::Recipe> recipes(count);
    std::string errors;
    bool ok = true;
    for (size_t i = 0; i < count; ++i)
        ok = sound::ParseRecipe(NDX_PathText(NDX_Path(argv[1]) / NDX_Path(std::string(kSoundFiles[i].name) + ".snd")), recipes[i],
                                errors) && ok;
    if (!ok) {
        std::fputs(errors.c_str(), stderr);
        return 1;
    }
    std::vector<std::vector<int16_t>> samples;
    // Counted in ticks of 1/44100 s so that different rates compare: one second is 22050 * 2 or
    // 11025 * 4.
    size_t longest = 1;
    int rate = 22050;
    for (const sound::Recipe& r : recipes) {
        samples.push_back(sound::Render(r));
        // One time scale for every row, so lengths compare at a glance.
        longest = std::max(longest, samples.back().size() * size_t(44100 / r.rate));
        rate = r.rate;
    }
    const int width = kMargin * 3 + kLabelWidth + 2 * kPlotWidth;
    const int height = kMargin + 24 + int(count) * (kPlotHeight + kRowGap) + kMargin;
    art::Image img(width, height, kPaper);
    art::DrawText(img, kMargin, kMargin, "SOUNDS: WAVEFORM, -3 DBFS DASHED", kInk, 2);
    art::DrawText(img, kMargin * 2 + kLabelWidth + kPlotWidth, kMargin,
                  "SPECTRUM, 0 TO " + std::to_string(rate / 2) + " HZ", kInk, 2);
    for (size_t i = 0; i < count; ++i) {
        const int top = kMargin + 24 + int(i) * (kPlotHeight + kRowGap);
        const Stats st = Measure(samples[i], recipes[i].rate);
        // Back from ticks to this row's own samples: a longest of 44100 spans 44100 / 4 = 11025
        // samples at 11025 Hz.
        const size_t total = longest / size_t(44100 / recipes[i].rate);
        art::DrawText(img, kMargin, top, kSoundFiles[i].name, kInk, 2);
        art::DrawText(img, kMargin, top + 16, Fixed(st.seconds, 2) + " S", kInk, 2);
        art::DrawText(img, kMargin, top + 30, "PEAK " + Fixed(st.peakDb, 1) + " DB", kInk, 2);
        art::DrawText(img, kMargin, top + 44, "DC " + Fixed(st.dcPercent, 2) + " %", kInk, 2);
        DrawWave(img, kMargin * 2 + kLabelWidth, top, samples[i], total);
        DrawSpectrum(img, kMargin * 3 + kLabelWidth + kPlotWidth, top, samples[i], total);
    }
    if (!art::WriteBmp(argv[2], img)) {
        std::fprintf(stderr, "mirkvault-tool soundpics: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
