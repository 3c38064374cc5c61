// The media layer: opaque clipped copies, the BMP loader, voices, the
// pressed-button edge, the sprite list's pass rules and frame lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ndx_error.h"
#include "ndx_input.h"
#include "ndx_platform.h"
#include "ndx_sound.h"
#include "ndx_sprite.h"
#include "ndx_surface.h"
#include "test_support.h"

using testing_support::WriteTempFile;

namespace {

// A source whose every pixel tells its own position.
void Pattern(NDX_Surface& s, int w, int h) {
    s.Create(nullptr, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.SetPixel(x, y, 0x10000u * 0x80 + (uint32_t(y) << 8) + uint32_t(x));
}
uint32_t PatternAt(int x, int y) { return 0x800000u + (uint32_t(y) << 8) + uint32_t(x); }

// Counts pixels of dst that are not the fill colour.
int Painted(const NDX_Surface& s, uint32_t fill) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) != fill;
    return n;
}

}  // namespace

TEST(SurfaceCopy, OpaqueCopyReplacesEveryPixelIncludingBlack) {
    NDX_Surface src, dst;
    src.Create(nullptr, 4, 4);  // all black
    src.SetPixel(1, 1, 0x123456);
    dst.Create(nullptr, 320, 240);
    dst.Fill(0xFFFFFF);
    ASSERT_EQ(NDX_Surface::CopyRect(&src, &dst, 10, 20, {0, 0, 4, 4}), 0);
    EXPECT_EQ(dst.GetPixel(10, 20), 0u);  // black copied, not transparent
    EXPECT_EQ(dst.GetPixel(11, 21), 0x123456u);
    EXPECT_EQ(dst.GetPixel(14, 20), 0xFFFFFFu);  // right edge exclusive
    EXPECT_EQ(Painted(dst, 0xFFFFFF), 16);
}

// Sprites stand on what is behind them: the keyed copy leaves black out, keeps
// every other colour (even the darkest), and clips like the opaque copy.
TEST(SurfaceCopy, KeyedCopyLeavesBlackOut) {
    NDX_Surface src, dst;
    src.Create(nullptr, 4, 4);  // all black
    src.SetPixel(1, 1, 0x123456);
    src.SetPixel(2, 2, 0x000001);
    src.SetPixel(0, 3, 0x808080);
    dst.Create(nullptr, 320, 240);
    dst.Fill(0xFFFFFF);
    ASSERT_EQ(NDX_Surface::CopyRectKeyed(&src, &dst, 10, 20, {0, 0, 4, 4}), 0);
    EXPECT_EQ(dst.GetPixel(10, 20), 0xFFFFFFu);
    EXPECT_EQ(dst.GetPixel(11, 21), 0x123456u);
    EXPECT_EQ(dst.GetPixel(12, 22), 0x000001u);
    EXPECT_EQ(Painted(dst, 0xFFFFFF), 3);
    // Partly off the view's left edge: the source is cut by the same amount.
    dst.Fill(0xFFFFFF);
    ASSERT_EQ(NDX_Surface::CopyRectKeyed(&src, &dst, -1, 0, {0, 0, 4, 4}), 0);
    EXPECT_EQ(dst.GetPixel(0, 1), 0x123456u);
    EXPECT_EQ(Painted(dst, 0xFFFFFF), 2);
    EXPECT_EQ(NDX_Surface::CopyRectKeyed(&src, &dst, 0, 0, {0, 0, 5, 4}), -1);  // not wholly on the source
}

TEST(SurfaceCopy, ClippedToViewWithSourceCutBySameAmounts) {
    struct Case {
        int x, y;
        int expectPainted;
        int probeX, probeY;  // a destination pixel that must show the source pixel below
        int srcX, srcY;
    };
    const Case cases[] = {
        {-3, -2, 13 * 8, 0, 0, 3, 2},      // top-left corner cut
        {315, 235, 5 * 5, 319, 239, 4, 4}, // bottom-right cut at the view's edge
        {310, 100, 10 * 10, 310, 100, 0, 0},
        {320, 0, 0, 0, 0, 0, 0},           // wholly outside on the right
        {0, -10, 0, 0, 0, 0, 0},           // wholly above
        {-16, 50, 0, 0, 0, 0, 0},
    };
    NDX_Surface src;
    Pattern(src, 16, 10);
    for (const Case& c : cases) {
        NDX_Surface dst;
        dst.Create(nullptr, 400, 300);  // larger than the view: the view still clips
        dst.Fill(0x00FF00);
        NDX_Surface::CopyRect(&src, &dst, c.x, c.y, {0, 0, 16, 10});
        SCOPED_TRACE(testing::Message() << "copy at " << c.x << "," << c.y);
        EXPECT_EQ(Painted(dst, 0x00FF00), c.expectPainted);
        if (c.expectPainted) {
            EXPECT_EQ(dst.GetPixel(c.probeX, c.probeY), PatternAt(c.srcX, c.srcY));
        }
        for (int y = 240; y < 300; ++y) ASSERT_EQ(dst.GetPixel(5, y), 0x00FF00u);
    }
}

TEST(SurfaceCopy, SourceNotWhollyOnSheetDrawsNothing) {
    NDX_Surface src, dst;
    Pattern(src, 16, 16);
    dst.Create(nullptr, 320, 240);
    const NDX_Rect bad[] = {{-1, 0, 15, 16}, {0, 0, 17, 16}, {0, 8, 16, 24}, {4, 4, 4, 8}, {8, 8, 4, 12}};
    for (const NDX_Rect& r : bad) {
        EXPECT_EQ(NDX_Surface::CopyRect(&src, &dst, 0, 0, r), -1);
        EXPECT_EQ(NDX_Surface::StretchRect(&src, &dst, r, {0, 0, r.Width(), r.Height()}), -1);
    }
    EXPECT_EQ(Painted(dst, 0), 0);
}

TEST(SurfaceCopy, StretchOfEqualSizeIsACopyAndScalesOtherwise) {
    NDX_Surface src, a, b;
    Pattern(src, 8, 8);
    a.Create(nullptr, 320, 240);
    b.Create(nullptr, 320, 240);
    NDX_Surface::StretchRect(&src, &a, {2, 2, 6, 6}, {-2, 0, 2, 4});
    NDX_Surface::CopyRect(&src, &b, -2, 0, {2, 2, 6, 6});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
    NDX_Surface big;
    big.Create(nullptr, 320, 240);
    NDX_Surface::StretchRect(&src, &big, {0, 0, 2, 2}, {0, 0, 4, 4});
    EXPECT_EQ(big.GetPixel(1, 1), PatternAt(0, 0));
    EXPECT_EQ(big.GetPixel(3, 2), PatternAt(1, 1));
}

namespace {

// A BMP of the given depth, 2 x 2 pixels.
std::vector<unsigned char> Bmp(int bits, bool signature = true) {
    const int w = 2, h = 2;
    const int paletteEntries = bits <= 8 ? (1 << bits) : 0;
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    const int offset = 54 + paletteEntries * 4;
    std::vector<unsigned char> b(size_t(offset + rowBytes * h), 0);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[size_t(at + i)] = (v >> (8 * i)) & 0xFF;
    };
    b[0] = signature ? 'B' : 'X';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, uint32_t(offset));
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = uint8_t(bits);
    for (int i = 0; i < paletteEntries; ++i) put32(54 + i * 4, i ? 0xFFFFFF : 0);
    if (bits == 24) {  // bottom-left pixel red
        b[size_t(offset + 2)] = 0xFF;
    }
    return b;
}

}  // namespace

TEST(BitmapLoader, AcceptsExactlyEightAndTwentyFourBitFiles) {
    struct Case {
        int bits;
        bool signature;
        int expect;
    };
    const Case cases[] = {
        {1, true, NDXERR_NOTBMP},  {4, true, NDXERR_NOTBMP},  {8, true, NDXERR_OK},
        {16, true, NDXERR_NOTBMP}, {24, true, NDXERR_OK},     {32, true, NDXERR_NOTBMP},
        {24, false, NDXERR_NOTBMP},
    };
    for (const Case& c : cases) {
        const std::string path = WriteTempFile("depth.bmp", Bmp(c.bits, c.signature));
        NDX_Surface s;
        SCOPED_TRACE(testing::Message() << c.bits << " bits, signature " << c.signature);
        EXPECT_EQ(s.LoadBitmap(nullptr, 1, path.c_str(), 0), c.expect);
        if (c.expect == NDXERR_OK) {
            EXPECT_EQ(s.Width(), 2);
            EXPECT_EQ(s.Height(), 2);
        }
        std::remove(path.c_str());
    }
    NDX_Surface red;
    const std::string path = WriteTempFile("red.bmp", Bmp(24));
    ASSERT_EQ(red.LoadBitmap(nullptr, 1, path.c_str(), 0), NDXERR_OK);
    EXPECT_EQ(red.GetPixel(0, 1), 0xFF0000u);  // rows are stored bottom-up
}

TEST(BitmapLoader, MissingOrTruncatedFileIsABadFile) {
    NDX_Surface s;
    EXPECT_EQ(s.LoadBitmap(nullptr, 1, "/nonexistent/pics/art.bmp", 0), NDXERR_BADFILE);
    std::vector<unsigned char> cut = Bmp(24);
    cut.resize(20);
    const std::string path = WriteTempFile("cut.bmp", cut);
    EXPECT_EQ(s.LoadBitmap(nullptr, 1, path.c_str(), 0), NDXERR_BADFILE);
    EXPECT_STREQ(NDX_ErrorText(NDXERR_BADFILE), "File not found / Bad file");
    EXPECT_STREQ(NDX_ErrorText(NDXERR_NOTBMP), "Not a valid BMP file");
    EXPECT_STREQ(NDX_ErrorText(1), "Error creating directdraw");
    EXPECT_STREQ(NDX_ErrorText(4), "Error creating primary surface");
    EXPECT_STREQ(NDX_ErrorText(99), "Unknown error");
}

TEST(SurfaceText, StatusLineFitsItsSurfaceAndTextIsTransparent) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText("score:0   level:19  lives:3  keys:10/10", &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_LE(w, 236);
    EXPECT_LE(h, 16);
    NDX_Surface s;
    s.Create(nullptr, 236, 16);
    s.Fill(0x0000FF);
    s.DrawText(0, 0, 0xFFFFFF, "keys:%d/%d", 3, 4);
    int white = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 236; ++x) {
            const uint32_t c = s.GetPixel(x, y);
            white += c == 0xFFFFFF;
            other += c != 0xFFFFFF && c != 0x0000FF;
        }
    EXPECT_GT(white, 20);
    EXPECT_EQ(other, 0);  // crisp: no blended edge pixels, background kept
}

// Every printable character has ink of its own (a faulty font source reads
// glyph rows that start with ink as comments and loses them).
TEST(SurfaceText, EveryPrintableCharacterHasInkAndTheyDiffer) {
    std::vector<std::vector<NDX_Color>> seen;
    for (char c = '!'; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        NDX_Surface s;
        s.Create(nullptr, 12, 12);
        const char text[2] = {c, 0};
        s.DrawText(0, 0, 0xFFFFFF, "%s", text);
        std::vector<NDX_Color> pixels(s.Pixels(), s.Pixels() + 12 * 12);
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu), 0);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), pixels), seen.end()) << "drawn like an earlier character";
        seen.push_back(pixels);
    }
}

// The outline rings every stroke: each ink pixel keeps its colour, and every
// neighbour of one is ink or outline, never the background.
TEST(SurfaceText, OutlineRingsEveryStroke) {
    NDX_Surface s;
    s.Create(nullptr, 120, 16);
    s.Fill(0x0000FF);
    s.DrawTextOutlined(2, 2, 0xFFFFFF, 0x101010, "LEVEL %d", 19);
    int ink = 0, outline = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x) {
            const NDX_Color c = s.GetPixel(x, y);
            ink += c == 0xFFFFFF;
            outline += c == 0x101010;
            if (c != 0xFFFFFF) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    EXPECT_NE(s.GetPixel(x + dx, y + dy), 0x0000FFu) << x + dx << "," << y + dy;
        }
    EXPECT_GT(ink, 20);
    EXPECT_GT(outline, ink);
    NDX_Surface plain;
    plain.Create(nullptr, 120, 16);
    plain.Fill(0x0000FF);
    plain.DrawText(2, 2, 0xFFFFFF, "LEVEL %d", 19);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x)
            if (plain.GetPixel(x, y) == 0xFFFFFF) {
                EXPECT_EQ(s.GetPixel(x, y), 0xFFFFFFu);
            }
}

namespace {

std::vector<unsigned char> Wav(double seconds, int rate = 22050) {
    const int samples = int(seconds * rate);
    std::vector<unsigned char> b(44 + size_t(samples) * 2, 0);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[size_t(at + i)] = (v >> (8 * i)) & 0xFF;
    };
    auto put16 = [&](int at, uint32_t v) {
        b[size_t(at)] = v & 0xFF;
        b[size_t(at + 1)] = (v >> 8) & 0xFF;
    };
    std::memcpy(b.data(), "RIFF", 4);
    put32(4, uint32_t(b.size() - 8));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate) * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(b.data() + 36, "data", 4);
    put32(40, uint32_t(samples * 2));
    for (int i = 0; i < samples; ++i) put16(44 + i * 2, uint32_t(int16_t((i % 50) * 300)));
    return b;
}

}  // namespace

// What the media layer sets is what it and SDL read back, and removing
// works: on Windows SDL's own setenv and getenv use two different copies of
// the environment.
TEST(Environment, SetReplacedAndRemovedAsSdlSeesIt) {
    const char* name = "MIRKVAULT_TEST_VARIABLE";
    ASSERT_TRUE(NDX_SetEnv(name, "first"));
    ASSERT_NE(NDX_GetEnv(name), nullptr);
    EXPECT_STREQ(NDX_GetEnv(name), "first");
    ASSERT_TRUE(NDX_SetEnv(name, "second value"));
    EXPECT_STREQ(NDX_GetEnv(name), "second value");
    EXPECT_STREQ(SDL_GetHint(name), "second value");  // hints fall back on the environment
    EXPECT_TRUE(NDX_SetEnv(name, nullptr));
    EXPECT_EQ(NDX_GetEnv(name), nullptr);
    EXPECT_EQ(SDL_GetHint(name), nullptr);
    EXPECT_TRUE(NDX_SetEnv(name, nullptr));  // removing what is not there is no failure
}

TEST(Sound, WithoutADeviceEverythingIsSilentAndHarmless) {
    const std::string path = WriteTempFile("s.wav", Wav(0.25));
    NDX_Sound none;  // never opened
    NDX_Sample sample;
    EXPECT_EQ(sample.Load(&none, path.c_str(), 3), 1);
    EXPECT_NEAR(sample.LengthSeconds(), 0.25, 0.001);
    int voice = 42;
    EXPECT_EQ(sample.Play(0, &voice), -1);
    EXPECT_EQ(voice, 42);  // no voice reported
    EXPECT_FALSE(sample.IsPlaying(0));
    sample.Stop(0);
    NDX_Sample missing;
    EXPECT_EQ(missing.Load(&none, "/nonexistent.wav", 1), 0);
    EXPECT_EQ(missing.Play(0, &voice), -1);
}

namespace {
// The dummy audio driver gives a real mixer without a sound card; the
// driver is set back to none for the tests after.
int OpenDummySound(NDX_Sound& sound, int rate = 22050, int channels = 1) {
    NDX_SetEnv("SDL_AUDIODRIVER", "dummy");
    const int opened = sound.Create(nullptr, rate, channels);
    NDX_SetEnv("SDL_AUDIODRIVER", "none");
    return opened;
}
}  // namespace

TEST(Sound, EachSampleHasItsOwnVoicesAndBusyVoicesRefuse) {
    NDX_Sound sound;
    if (OpenDummySound(sound) != 0) GTEST_SKIP() << "no dummy audio driver here";
    const std::string path = WriteTempFile("long.wav", Wav(2.0));
    NDX_Sample three, one;
    ASSERT_EQ(three.Load(&sound, path.c_str(), 3), 1);
    ASSERT_EQ(one.Load(&sound, path.c_str(), 1), 1);
    int v = -1;
    for (int expect = 0; expect < 3; ++expect) {
        ASSERT_EQ(three.Play(0, &v), 0);
        EXPECT_EQ(v, expect);  // first idle voice
    }
    v = 99;
    EXPECT_EQ(three.Play(0, &v), -1);  // all three busy: the fourth is not heard
    EXPECT_EQ(v, 99);
    EXPECT_EQ(one.Play(0, &v), 0);  // another sample's voices are its own
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(three.IsPlaying(1));
    three.Stop(1);
    EXPECT_FALSE(three.IsPlaying(1));
    EXPECT_TRUE(three.IsPlaying(0));
    EXPECT_EQ(three.Play(0, &v), 0);
    EXPECT_EQ(v, 1);  // the stopped voice is the first idle one again
}

// The device is opened at the shipped sounds' rate; a sample made at
// another rate is converted once as it is loaded, and plays all the same.
TEST(Sound, SamplesAtTheDeviceRateAndAtAnotherRatePlay) {
    NDX_Sound sound;
    if (OpenDummySound(sound, 22050, 1) != 0) GTEST_SKIP() << "no dummy audio driver here";
    for (int rate : {22050, 44100, 11025}) {
        const std::string path = WriteTempFile("rate.wav", Wav(1.0, rate));
        NDX_Sample sample;
        ASSERT_EQ(sample.Load(&sound, path.c_str(), 1), 1) << rate;
        EXPECT_NEAR(sample.LengthSeconds(), 1.0, 0.001) << rate;
        int v = -1;
        EXPECT_EQ(sample.Play(0, &v), 0) << rate;
        EXPECT_TRUE(sample.IsPlaying(0)) << rate;
    }
}

// Broken Ogg files go to the mixer's own decoder, which must refuse them
// and give back everything it took (the sanitizer builds check the last).
TEST(Sound, BrokenOggFilesAreRefusedWithAnOpenDevice) {
    NDX_Sound sound;
    if (OpenDummySound(sound, 22050, 1) != 0) GTEST_SKIP() << "no dummy audio driver here";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"the magic alone", "OggS"},
        {"shorter than the mixer's first read", "OggS\0\x02"},
        {"a page header and nothing in it", std::string("OggS\0\x02", 6) + std::string(40, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTempFile("broken.ogg", std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));
        NDX_Sample sample;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sample.Load(&sound, path.c_str(), 1), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("refused"), std::string::npos) << err;
        EXPECT_EQ(sample.Play(0), -1);
    }
}

TEST(Input, PressedIsTheEdgeOfTheButtonAndCanBeUsedUp) {
    NDX_Input input;
    input.SetScripted(true);
    const struct {
        uint8_t button;
        uint8_t held, pressed;
    } frames[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& f : frames) {
        input.ScriptButton = f.button;
        input.Poll();
        EXPECT_EQ(input.MouseLB, f.held);
        EXPECT_EQ(input.MouseLBPressed, f.pressed);
    }
    input.MouseLBPressed = 0;  // a user took the click
    input.Poll();
    EXPECT_EQ(input.MouseLBPressed, 0);  // still held: no new edge
    input.ScriptKeys[NDX_KEY_LEFT] = 0x80;
    input.Poll();
    EXPECT_NE(input.Keys[203], 0);
    EXPECT_EQ(input.Keys[205], 0);
    EXPECT_EQ(NDX_Input::ScanCodeOf(SDL_SCANCODE_RETURN), 28);
    EXPECT_EQ(NDX_Input::ScanCodeOf(SDL_SCANCODE_UP), 200);
    EXPECT_EQ(NDX_Input::ScanCodeOf(SDL_SCANCODE_DOWN), 208);
    EXPECT_EQ(NDX_Input::ScanCodeOf(SDL_SCANCODE_A), 30);
}

namespace {

struct Probe : NDX_Sprite {
    Probe(std::vector<Probe*>* visitsOut, NDX_SpriteControl* owner) : visits(visitsOut), list(owner) {}
    void Update(double) override {
        visits->push_back(this);
        if (removeSelf) list->Remove(this);
        if (addOne) {
            addOne = false;
            list->Add(added);
        }
    }
    std::vector<Probe*>* visits;
    NDX_SpriteControl* list;
    bool removeSelf = false;
    bool addOne = false;
    Probe* added = nullptr;
};

}  // namespace

TEST(SpriteList, RemoveMovesTheLastEntryIntoTheFreedPlace) {
    std::vector<Probe*> visits;
    NDX_SpriteControl list;
    Probe level(&visits, &list), a(&visits, &list), b(&visits, &list), c(&visits, &list);
    for (Probe* p : {&level, &a, &b, &c}) list.Add(p);
    a.removeSelf = true;
    list.UpdateAll(0.01);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0), &level);
    EXPECT_EQ(list.At(1), &c);
    EXPECT_EQ(list.At(2), &b);
    EXPECT_EQ(visits, (std::vector<Probe*>{&level, &a, &b}));  // c moved into a passed place: skipped
    Probe stranger(&visits, &list);
    list.Remove(&stranger);
    EXPECT_EQ(list.Count(), 3);
}

TEST(SpriteList, AnEntryAddedDuringAPassIsVisitedInIt) {
    std::vector<Probe*> visits;
    NDX_SpriteControl list;
    Probe emitter(&visits, &list), drop(&visits, &list);
    emitter.addOne = true;
    emitter.added = &drop;
    list.Add(&emitter);
    list.UpdateAll(0.01);
    EXPECT_EQ(visits, (std::vector<Probe*>{&emitter, &drop}));
}

TEST(FrameList, CutsRowByRowAndDrawsNothingOutsideTheList) {
    NDX_Surface sheet, dst;
    Pattern(sheet, 64, 64);
    dst.Create(nullptr, 320, 240);
    NDX_FrameList frames;
    frames.AddFrames(&sheet, 0, 48 - 40, 16, 16, 3, 2);
    ASSERT_EQ(frames.Count(), 6);
    EXPECT_EQ(frames.At(4).rect.left, 16);
    EXPECT_EQ(frames.At(4).rect.top, 24);
    EXPECT_EQ(frames.At(4).rect.right, 32);
    frames.DrawFrame(&dst, 100, 100, 4);
    EXPECT_EQ(dst.GetPixel(100, 100), PatternAt(16, 24));
    NDX_Surface untouched;
    untouched.Create(nullptr, 320, 240);
    for (int n : {-1, 6, 7, 1000}) frames.DrawFrame(&untouched, 0, 0, n);
    EXPECT_EQ(Painted(untouched, 0), 0);
}
