/*
 * Turns a recipe text into 16-bit samples and stores them as a mono WAV file. Parsing fills a
 * Recipe with tones, a notes line being unrolled into one tone per note; rendering adds the tones
 * into a floating-point mix, shapes and levels it, and only then rounds to integers; writing
 * builds the file in memory and saves it in one go. The rendering relies on ranges that the parser
 * enforces, such as a tone length and pitches above zero, because it divides by them. No state is
 * kept between calls, so the same recipe gives the same samples.
 */
#include "sound_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "ndx_file.h"

namespace sound {
namespace {

const double kPi = 3.14159265358979323846;

// The whole word must be a number, so "12x" is refused, and so are infinities, NaN and values that
// overflow to infinity. v may be overwritten even when the result is false.
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// Carries the position and the verdict through one recipe. It refers to the caller's strings and
// must not outlive them; messages are added to errors without clearing it, so several files can
// report into one text.
struct Parser {
    const std::string& file;
    std::string& errors;
    int line = 0;
    bool ok = true;
    // Records a fault but does not stop the parse, so later lines are still checked. Once ok is
    // false it stays false.
    void Fail(const std::string& msg) {
        errors += file + ":" + std::to_string(line) + ": " + msg + "\n";
        ok = false;
    }
};

// Applies one key=value to a tone; notes lines reuse this for their shared settings.
bool SetToneKey(Parser& p, Tone& t, const std::string& key, const std::string& value) {
    double v = 0;
    if (key == "wave") {
        static const char* waves[] = {"sine", "square", "triangle", "saw", "noise"};
        if (std::find(std::begin(waves), std::end(waves), value) == std::end(waves)) {
            p.Fail("unknown wave '" + value + "' (sine, square, triangle, saw, noise)");
            return false;
        }
        t.wave = value;
        return true;
    }
    // pitch sets both ends, from and to one each, and a later word overrides an earlier one:
    // "pitch=A4 to=A5" glides from 440 to 880 Hz, while "to=A5 pitch=A4" stays at 440.
    if (key == "from" || key == "to" || key == "pitch") {
        if (!ParsePitch(value, v)) {
            p.Fail("'" + value + "' is not a pitch (Hz or a note name like C5, F#4, Bb3)");
            return false;
        }
        if (key != "to") t.from = v;
        if (key != "from") t.to = v;
        return true;
    }
    if (!ParseNumber(value, v)) {
        p.Fail("'" + key + "' needs a number, got '" + value + "'");
        return false;
    }
    if (key == "at") t.at = v;
    else if (key == "len") t.len = v;
    else if (key == "vol") t.vol = v;
    else if (key == "attack") t.attack = v;
    else if (key == "release") t.release = v;
    else if (key == "duty") t.duty = v;
    else if (key == "vib") t.vib = v;
    else if (key == "depth") t.depth = v;
    else {
        p.Fail("unknown setting '" + key + "'");
        return false;
    }
    // Checked after the value is stored, which does no harm because a failure rejects the whole
    // recipe. Zero is allowed for start, volume, attack and release, but not for len, which Render
    // divides by.
    if (v < 0 || (key == "duty" && (v <= 0 || v >= 1)) || (key == "len" && v <= 0)) {
        p.Fail("'" + key + "' is out of range: " + value);
        return false;
    }
    return true;
}

}  // namespace

// A leading digit means plain Hz, anything else a note name. On failure hz may hold a value that
// must not be used.
bool ParsePitch(const std::string& text, double& hz) {
    if (text.empty()) return false;
    if (std::isdigit(static_cast<unsigned char>(text[0]))) return ParseNumber(text, hz) && hz > 0 && hz < 20000;
    // Semitones from the A of the same octave. Octaves begin at C, so C to G lie below that A and
    // B above it.
    static const std::map<char, int> semis = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                              {'G', -2}, {'A', 0},  {'B', 2}};
    auto it = semis.find(char(std::toupper(static_cast<unsigned char>(text[0]))));
    if (it == semis.end()) return false;
    int semi = it->second;
    size_t i = 1;
    // The first letter may be in either case, but the flat sign is a small b in second place, so
    // "bb3" is B flat and "b3" is plain B.
    if (i < text.size() && text[i] == '#') ++semi, ++i;
    else if (i < text.size() && text[i] == 'b') --semi, ++i;
    // Exactly one octave digit must be left. The length test comes first, so text[i] is not read
    // as a digit when the name has already ended.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    int octave = text[i] - '0';
    // Equal temperament around A4 = 440 Hz. C5 gives -9 + 12 = 3 semitones, which is 523.25 Hz.
    hz = 440.0 * std::pow(2.0, (semi + 12 * (octave - 4)) / 12.0);
    return true;
}

// out is filled as lines are read and keeps its earlier values for settings that the file does not
// mention. After a false return it may be half filled.
bool ParseRecipe(const std::string& path, Recipe& out, std::string& errors) {
    Parser p{path, errors};
    std::string whole, error;
    if (!ndx_file::ReadText(path, ndx_file::kMaxAssetSourceBytes, &whole, &error)) {
        p.Fail("cannot read the recipe: " + error);
        return false;
    }
    std::istringstream in(whole);
    std::string text;
    while (std::getline(in, text)) {
        ++p.line;
        // A file with CRLF line ends leaves a carriage return behind, which is dropped here.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // A '#' inside a word, as in F#4, belongs to a pitch and must not cut the line.
        size_t hash = text.find('#');
        if (hash != std::string::npos && (hash == 0 || std::isspace(static_cast<unsigned char>(text[hash - 1]))))
            text.erase(hash);
        std::istringstream words(text);
        std::string key;
        if (!(words >> key)) continue;
        if (key == "rate") {
            std::string v;
            words >> v;
            // Compared as text, so "22050.0" is refused and the conversion below cannot fail.
            if (v != "11025" && v != "22050" && v != "44100") p.Fail("rate must be 11025, 22050 or 44100");
            else out.rate = std::atoi(v.c_str());
        } else if (key == "bits") {
            std::string v;
            words >> v;
            if (v != "8" && v != "16") p.Fail("bits must be 8 or 16");
            else out.bits = std::atoi(v.c_str());
        } else if (key == "length") {
            std::string v;
            words >> v;
            double d = 0;
            // The upper limit also bounds the mix buffer: 60 s at 44100 Hz is 2646000 samples.
            if (!ParseNumber(v, d) || d <= 0 || d > 60) p.Fail("length is in seconds, above 0 and at most 60");
            else out.length = d;
        } else if (key == "peak") {
            std::string v;
            words >> v;
            double d = 0;
            if (!ParseNumber(v, d) || d > kMaxPeakDb || d < -30)
                p.Fail("peak is in dBFS, between -30 and -3 (headroom for the mixer)");
            else out.peakDb = d;
        } else if (key == "tone" || key == "notes") {
            Tone base;
            std::string w;
            bool melody = false;
            while (words >> w) {
                // A lone ':' separates the shared settings from the melody, so it needs blanks
                // around it; "C5:2" is a note with its beats.
                if (key == "notes" && w == ":") {
                    melody = true;
                    break;
                }
                size_t eq = w.find('=');
                if (eq == std::string::npos) {
                    p.Fail("expected KEY=VALUE, got '" + w + "'");
                    continue;
                }
                // The result can be ignored, since a failure is already recorded in the parser.
                SetToneKey(p, base, w.substr(0, eq), w.substr(eq + 1));
            }
            if (key == "tone") {
                out.tones.push_back(base);
                continue;
            }
            if (!melody) {
                p.Fail("a notes line lists its notes after ' : '");
                continue;
            }
            // On a notes line len is the length of one beat and at the start of the first note.
            // With len=0.25 and at=1, "C5:2 - E5" puts C5 at 1 s for 0.5 s, rests for 0.25 s, and
            // puts E5 at 1.75 s.
            double beat = base.len, t = base.at;
            while (words >> w) {
                size_t colon = w.find(':');
                double beats = 1;
                if (colon != std::string::npos && (!ParseNumber(w.substr(colon + 1), beats) || beats <= 0)) {
                    p.Fail("'" + w + "': beats after ':' must be a positive number");
                    // The rest of the line is given up, as the start of each later note depends on
                    // this one's length.
                    break;
                }
                std::string name = w.substr(0, colon);
                if (name != "-") {
                    Tone n = base;
                    if (!ParsePitch(name, n.from)) {
                        p.Fail("'" + name + "' is not a pitch");
                        break;
                    }
                    // Overrides any glide in the shared settings: a note holds its pitch.
                    n.to = n.from;
                    n.at = t;
                    n.len = beats * beat;
                    out.tones.push_back(n);
                }
                // Rests move the time on as well, they just add no tone.
                t += beats * beat;
            }
        } else {
            p.Fail("unknown line '" + key + "' (rate, bits, length, peak, tone, notes)");
        }
    }
    if (p.ok && out.tones.empty()) {
        p.line = std::max(p.line, 1);
        p.Fail("recipe has no tone or notes line");
    }
    return p.ok;
}

// Volumes matter only relative to each other, because the finished mix is scaled to the recipe's
// peak at the end.
std::vector<int16_t> Render(const Recipe& r) {
    double end = 0;
    for (const Tone& t : r.tones) end = std::max(end, t.at + t.len);
    // A loop is exactly its length: what sounds past it is cut.
    size_t n = r.length > 0 ? size_t(std::lround(r.length * r.rate)) : size_t(std::ceil(end * r.rate)) + 1;
    std::vector<double> mix(n, 0.0);
    uint32_t seed = 0x4d495254u;  // one fixed seed: the same recipe always gives the same noise
    for (const Tone& t : r.tones) {
        size_t first = size_t(std::lround(t.at * r.rate));
        size_t count = size_t(std::lround(t.len * r.rate));
        // phase counts cycles from 0 up to 1 and is carried from sample to sample, so a glide or
        // vibrato bends the wave without a jump. held is the current noise level.
        double phase = 0, held = 0;
        // The second condition cuts a tone that runs past the end of the buffer, as one may when
        // the recipe sets a length.
        for (size_t i = 0; i < count && first + i < n; ++i) {
            double s = double(i) / r.rate;
            double k = s / t.len;
            // Exponential glide sounds even across octaves; vibrato bends around it.
            double f = t.from * std::pow(t.to / t.from, k) * std::pow(2.0, t.depth * std::sin(2 * kPi * t.vib * s) / 12.0);
            double prev = phase;
            phase += f / r.rate;
            phase -= std::floor(phase);
            // Sine and triangle swing to full scale, while the harsher waves are scaled down. A
            // square with duty 0.25 is 0.9 for a quarter of the cycle and -0.3 for the rest, which
            // averages to zero.
            double v = 0;
            if (t.wave == "sine") v = std::sin(2 * kPi * phase);
            // A pulse whose two levels balance over one cycle: a narrow duty
            // otherwise carries a DC offset that thumps on many speakers.
            else if (t.wave == "square") v = 1.2 * (phase < t.duty ? 1 - t.duty : -t.duty);
            else if (t.wave == "triangle") v = 4 * std::fabs(phase - 0.5) - 1;
            else if (t.wave == "saw") v = 0.7 * (2 * phase - 1);
            else {  // noise: a new random level each cycle, so 'from'/'to' colour it
                // A phase below the previous one has wrapped, so a new cycle begins; the first
                // sample has no earlier cycle and draws too. At 2205 Hz and a rate of 22050 each
                // level lasts about 10 samples.
                if (phase < prev || i == 0) {
                    // An xorshift generator: it must start from a non-zero seed, as zero would
                    // repeat for ever. The seed runs on across tones, so two noise tones differ.
                    seed ^= seed << 13;
                    seed ^= seed >> 17;
                    seed ^= seed << 5;
                    held = (seed & 0xffff) / 32767.5 - 1.0;
                }
                v = 0.7 * held;
            }
            double env = 1;
            if (t.attack > 0 && s < t.attack) env = s / t.attack;
            double left = t.len - s;
            // Taking the smaller of the two ramps lets attack and release overlap in a short tone
            // without a step.
            if (t.release > 0 && left < t.release) env = std::min(env, left / t.release);
            mix[first + i] += v * env * t.vol;
        }
    }
    // Soft raised-cosine fades at both ends, so no sound starts or stops on a step.
    const size_t fadeIn = std::min(n / 4, size_t(0.005 * r.rate)), fadeOut = std::min(n / 4, size_t(0.03 * r.rate));
    // At 22050 Hz this is 110 samples, and the closing fade 661. The cap at a quarter of the sound
    // keeps the two from meeting in very short ones.
    for (size_t i = 0; i < fadeIn; ++i) mix[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeIn));
    for (size_t i = 0; i < fadeOut; ++i) mix[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeOut));
    // Whatever DC is left (a glide, a noise burst) comes out as a Hann-shaped
    // bump: zero at both ends, so the fades stay clean, and the mean ends at zero.
    double sum = 0, windowSum = 0;
    std::vector<double> window(n);
    for (size_t i = 0; i < n; ++i) {
        window[i] = n > 1 ? 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n - 1)) : 0;
        sum += mix[i];
        windowSum += window[i];
    }
    // Scaled so that the bump sums to exactly what is to be removed: a sum of 10 over a window sum
    // of 500 gives 0.02, and 0.02 * 500 = 10. One sample alone has a zero window and is left as it
    // is.
    const double dc = windowSum > 0 ? sum / windowSum : 0;
    for (size_t i = 0; i < n; ++i) mix[i] -= dc * window[i];
    // Measured after the fades and the DC step, since both change the peak.
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    // A silent mix gets gain 0 rather than a division by zero. A mix peaking at 2.0 with a target
    // of -6 dB is multiplied by about 0.25.
    double gain = peak > 0 ? std::pow(10.0, r.peakDb / 20.0) / peak : 0;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(std::clamp(mix[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int bits) {
    // Anything other than 8 is written as 16 bits.
    const uint32_t bytesPerSample = bits == 8 ? 1 : 2;
    std::string f;
    // Writes the low byte first, as WAV wants, whatever the byte order of the machine.
    auto put16 = [&f](uint32_t v) {
        f.push_back(char(v & 0xff));
        f.push_back(char((v >> 8) & 0xff));
    };
    auto put32 = [&put16](uint32_t v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    uint32_t dataBytes = uint32_t(samples.size() * bytesPerSample);
    f += "RIFF";
    // The 36 are the bytes after this field and before the samples: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data header.
    put32(36 + dataBytes);
    f += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(uint32_t(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; 16 bits at 22050 Hz
    // give 44100, 2 and 16.
    put32(uint32_t(rate) * bytesPerSample);
    put16(bytesPerSample);
    put16(bytesPerSample * 8);
    f += "data";
    put32(dataBytes);
    // For 8 bits, adding 128 before the shift rounds to the nearest step: 0 becomes 128, and 32767
    // would become 256, which the clamp brings back to 255.
    for (int16_t s : samples) {
        // 8-bit PCM is unsigned, its middle at 128.
        if (bytesPerSample == 1)
            f.push_back(char(uint8_t(std::clamp((int(s) + 32768 + 128) >> 8, 0, 255))));
        else
            put16(uint16_t(s));
    }
    if (dataBytes & 1) f.push_back(0);  // chunks keep an even length
    std::string error;
    // The reason for a failure is printed here, so a caller only has to add which command and file
    // it concerns.
    if (ndx_file::Write(path, f.data(), f.size(), &error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

}  // namespace sound
