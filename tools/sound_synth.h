#pragma once
// Sounds synthesised from small text recipes (assets/sounds/*.snd):
//
//   rate 22050                 samples per second (11025, 22050 or 44100)
//   peak -4                    loudest sample after normalising, in dBFS
//   bits 16                    bits per sample in the file (8 or 16)
//   length 6.4                 seconds exactly (a loop's length); default: to
//                              the end of the last note
//   tone at=0 len=0.1 wave=square from=C6 to=E6 vol=1 attack=0.005 release=0.05
//        duty=0.5 vib=0 depth=0
//   notes at=0 beat=0.1 wave=square vol=0.8 ... : C5 E5 G5:2 - C6:4
//
// 'tone' is one note gliding from 'from' to 'to'; 'notes' strings notes one after
// another, NOTE:BEATS each ('-' rests), sharing every other setting of a tone.
// Waves: sine, square, triangle, saw, noise. Pitches are Hz or names like C5, F#4, Bb3.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// Loudest peak a recipe may ask for: three decibels of headroom, so several
// sounds mixed at once do not clip.
constexpr double kMaxPeakDb = -3;

struct Tone {
    double at = 0, len = 0.1;
    std::string wave = "square";
    double from = 440, to = 440;
    double vol = 1, attack = 0.005, release = 0.03, duty = 0.5;
    double vib = 0, depth = 0;  // vibrato rate in Hz and depth in semitones
};

struct Recipe {
    int rate = 22050;
    int bits = 16;
    double length = 0;  // 0: to the end of the last tone
    double peakDb = -4;
    std::vector<Tone> tones;
};

// Parses a recipe; on faults appends "FILE:LINE: message" lines to errors.
bool ParseRecipe(const std::string& path, Recipe& out, std::string& errors);

// Renders to 16-bit samples: tones mixed, soft fades at both ends so the sound
// never starts or stops with a click, any DC offset taken out, then normalised to
// the peak. Deterministic.
std::vector<int16_t> Render(const Recipe& r);

// 16-bit signed or 8-bit unsigned mono PCM.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int bits = 16);

// "A4" -> 440; false for anything that is not a note name or a positive number.
bool ParsePitch(const std::string& text, double& hz);

}  // namespace sound
