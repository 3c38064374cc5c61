// The quick frame: no clear under the level's map and texts stamped from a
// cache must give exactly the picture of the plain way, a cleared view with
// everything drawn on it and every text rendered by the font.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "game_session.h"
#include "media_globals.h"
#include "ndx_font.h"
#include "sim_script.h"
#include "test_support.h"

namespace {

using testing_support::Headless;

constexpr NDX_Color kPoison = 0xFF00FF;

std::vector<NDX_Color> Snapshot(const NDX_Surface& s) {
    return std::vector<NDX_Color>(s.Pixels(), s.Pixels() + size_t(s.Width()) * size_t(s.Height()));
}

// The first pixel where two pictures differ, as "(x,y) a vs b", or "".
std::string FirstDifference(const std::vector<NDX_Color>& a, const std::vector<NDX_Color>& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%d,%d) %06x vs %06x", int(i % size_t(width)), int(i / size_t(width)),
                          a[i], b[i]);
            return text;
        }
    return "";
}

// The game's own art, so the pictures compared are the ones a player sees.
void UseShippedArt() {
    const std::string data = MIRKVAULT_DATA_DIR;
    ASSERT_EQ(pArtSheet->LoadBitmap(pScreen, 1, (data + "/pics/art.bmp").c_str(), 0), 0);
    ASSERT_EQ(pMenuSheet->LoadBitmap(pScreen, 1, (data + "/pics/menu.bmp").c_str(), 0), 0);
}

// Every shipped level played by its solution, the banner included. Every
// eleventh frame the picture is compared with the same state drawn the plain
// way; most of those frames restored only what the frame before drew over
// the map. Now and then the view is filled beforehand with a colour no
// picture holds, so any pixel the quick frame failed to draw shows.
class SolutionFrames : public ::testing::TestWithParam<int> {};

TEST_P(SolutionFrames, QuickFrameEqualsClearedAndDrawnFrame) {
    const int level = GetParam();
    const std::string source = MIRKVAULT_SOURCE_DIR;
    sim::Script script;
    std::string error;
    const std::string scriptPath = source + "/assets/levels/level" + std::to_string(level) + ".solution";
    ASSERT_TRUE(sim::ParseScript(testing_support::Slurp(scriptPath), scriptPath, &script, &error)) << error;

    Headless h;
    UseShippedArt();
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
    NewGame(h.game);  // the banner stays: its text is one of the pictures checked

    const long long total = script.TotalFrames();
    NDX_Surface* back = h.game.pTarget;
    long long frame = 0;
    int compared = 0;
    for (const sim::ScriptSegment& segment : script.segments) {
        h.ReleaseAll();
        for (int code : segment.keys) h.Hold(code);
        for (long long i = 0; i < segment.count; ++i, ++frame) {
            const bool poison = frame % 101 == 30;
            const bool sample = poison || frame % 11 == 0 || frame == total - 1;
            const bool playing = h.game.nGameMode == MODE_GAME;
            if (poison) back->Fill(kPoison);
            h.game.timer.SetFixedStep(segment.hasDt ? segment.dt : 0.01);
            DoFrame(h.game);
            if (!sample || !playing) continue;
            const std::vector<NDX_Color> quick = Snapshot(*back);
            back->Fill(0);
            GameDraw(h.game);
            const std::string diff = FirstDifference(quick, Snapshot(*back), back->Width());
            EXPECT_EQ(diff, "") << "level " << level << " frame " << frame;
            ++compared;
        }
    }
    EXPECT_GT(compared, 30);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, SolutionFrames, ::testing::Range(1, 20));

// Where the map is not drawn (its file could not be read) the view is
// cleared: nothing of an earlier picture may stay.
TEST(QuickFrame, ViewWithoutMapIsCleared) {
    Headless h;
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = (testing_support::ScratchDir() / "no-such-level.lev").string();
    NewGame(h.game);
    ASSERT_EQ(h.game.nGameMode, MODE_GAME);
    EXPECT_FALSE(MapCoversView(h.game));
    NDX_Surface* back = h.game.pTarget;
    back->Fill(kPoison);
    h.Frames(1);
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x) ASSERT_NE(back->GetPixel(x, y), kPoison) << x << "," << y;
}

// ------------------------------------------------------------ backdrops

void Noise(NDX_Surface& s, uint32_t seed) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, (uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) & 0xFFFFFF);
}

// What is drawn over a laid backdrop, every way a surface can be drawn on,
// then the backdrop laid again: the surface must equal a plain copy of it.
struct OverDrawing {
    const char* what;
    void (*draw)(NDX_Surface& view, const NDX_Surface& sprites, NDX_Surface& backdrop);
};

const OverDrawing kOverDrawings[] = {
    {"nothing", [](NDX_Surface&, const NDX_Surface&, NDX_Surface&) {}},
    {"sprites, some cut at the edges",
     [](NDX_Surface& v, const NDX_Surface& sp, NDX_Surface&) {
         NDX_Surface::CopyRect(&sp, &v, 10, 20, {0, 0, 16, 16});
         NDX_Surface::CopyRect(&sp, &v, -5, 230, {16, 0, 32, 16});
         NDX_Surface::CopyRect(&sp, &v, 310, -7, {0, 16, 16, 32});
     }},
    {"sprites without their black",
     [](NDX_Surface& v, const NDX_Surface& sp, NDX_Surface&) {
         NDX_Surface::CopyRectKeyed(&sp, &v, 70, 80, {0, 0, 32, 32});
         NDX_Surface::CopyRectKeyed(&sp, &v, 300, 225, {0, 0, 32, 32});
     }},
    {"a stretched picture",
     [](NDX_Surface& v, const NDX_Surface& sp, NDX_Surface&) {
         NDX_Surface::StretchRect(&sp, &v, {0, 0, 20, 10}, {100, 100, 180, 140});
     }},
    {"single pixels", [](NDX_Surface& v, const NDX_Surface&, NDX_Surface&) {
         v.SetPixel(0, 0, 0xFF0000);
         v.SetPixel(319, 239, 0x00FF00);
     }},
    {"more single pixels than are kept count of",
     [](NDX_Surface& v, const NDX_Surface&, NDX_Surface&) {
         for (int i = 0; i < 500; ++i) v.SetPixel((i * 37) % 320, (i * 11) % 240, 0x0000FF);
     }},
    {"a text", [](NDX_Surface& v, const NDX_Surface&, NDX_Surface&) { v.DrawText(100, 100, 0xFFFFFF, "LEVEL %d", 7); }},
    {"a text cut at the corner",
     [](NDX_Surface& v, const NDX_Surface&, NDX_Surface&) { v.DrawText(300, 232, 0xFFFF00, "G A M E  O V E R"); }},
    {"a fill", [](NDX_Surface& v, const NDX_Surface&, NDX_Surface&) { v.Fill(0x123456); }},
    {"the backdrop itself changed",
     [](NDX_Surface& v, const NDX_Surface& sp, NDX_Surface& b) {
         NDX_Surface::CopyRect(&sp, &v, 50, 50, {0, 0, 16, 16});
         NDX_Surface::CopyRect(&sp, &b, 200, 150, {0, 0, 32, 32});
     }},
    {"the backdrop made anew",
     [](NDX_Surface& v, const NDX_Surface&, NDX_Surface& b) {
         v.SetPixel(3, 3, 0xFFFFFF);
         b.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
         Noise(b, 99);
     }},
};

TEST(Backdrop, LaidAgainItEqualsAPlainCopy) {
    NDX_Surface sprites;
    sprites.Create(nullptr, 32, 32);
    Noise(sprites, 7);
    for (int i = 0; i < 32; ++i) sprites.SetPixel(i, 31 - i, 0);  // black that keyed copies leave out
    for (const OverDrawing& c : kOverDrawings) {
        NDX_Surface backdrop, view;
        backdrop.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        view.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        Noise(backdrop, 1);
        Noise(view, 2);
        for (int round = 0; round < 3; ++round) {
            view.LayBackdrop(backdrop);
            c.draw(view, sprites, backdrop);
        }
        view.LayBackdrop(backdrop);
        NDX_Surface plain;
        plain.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        NDX_Surface::CopyRect(&backdrop, &plain, 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT});
        EXPECT_EQ(FirstDifference(Snapshot(view), Snapshot(plain), NDX_VIEW_WIDTH), "") << c.what;
    }
}

// Two backdrops in turn: neither is taken for the other.
TEST(Backdrop, AnotherBackdropIsCopiedWhole) {
    NDX_Surface a, b, view;
    for (NDX_Surface* s : {&a, &b, &view}) s->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
    Noise(a, 1);
    Noise(b, 2);
    for (int round = 0; round < 4; ++round) {
        const NDX_Surface& now = round % 2 ? b : a;
        view.LayBackdrop(now);
        EXPECT_EQ(FirstDifference(Snapshot(view), Snapshot(now), NDX_VIEW_WIDTH), "") << round;
    }
}

// Frame after frame of copies over one backdrop, as a level's sprites are
// drawn: most stay, some move a pixel, come, go, change places in the list,
// overlap, or are drawn from a picture that changed (between frames or in
// the middle of one, after a copy from it), with texts, single pixels and
// looks at the picture in between. Each frame the view must equal the
// backdrop with the same things drawn on it in the same order on a plain
// surface, whether the frame before was looked at or not.
struct Sprite {
    int kind;  // 0 opaque, 1 keyed, 2 keyed down
    int sheet; // 0 the fixed sheet, 1 the one that changes, 2 one made for the frame alone
    NDX_Rect src;
    int x, y, height;
};

enum class Step { kCopy, kText, kPixel, kLook, kSheetChanged };

struct Action {
    Step step;
    Sprite sprite{};
};

class Frames {
public:
    Frames() {
        for (NDX_Surface* s : {&backdrop_, &view_, &plain_}) s->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        for (NDX_Surface* s : {&fixed_, &changing_, &plainChanging_}) s->Create(nullptr, 40, 40);
        Noise(backdrop_, 1);
        Noise(fixed_, 5);
        Holes(fixed_);
        Version(changing_, 0);
    }

    // Draws the actions on the view as a frame; with `look`, reads the view
    // after it and compares it with the plain drawing.
    void Frame(const std::vector<Action>& actions, bool look, const std::string& what) {
        const int versionAtStart = version_;
        view_.LayBackdrop(backdrop_);
        for (const Action& a : actions) Apply(view_, changing_, a, true);
        if (!look) return;
        const std::vector<NDX_Color> quick = Snapshot(view_);
        NDX_Surface::CopyRect(&backdrop_, &plain_, 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT});
        Version(plainChanging_, versionAtStart);
        int version = versionAtStart;
        for (const Action& a : actions) {
            if (a.step == Step::kSheetChanged) Version(plainChanging_, ++version);
            Apply(plain_, plainChanging_, a, false);
        }
        EXPECT_EQ(FirstDifference(quick, Snapshot(plain_), NDX_VIEW_WIDTH), "") << what;
    }

private:
    static void Holes(NDX_Surface& s) {
        for (int i = 0; i < s.Width(); ++i) s.SetPixel(i, (i * 7) % s.Height(), 0);
    }
    static void Version(NDX_Surface& s, int version) {
        Noise(s, 100 + uint32_t(version));
        Holes(s);
    }

    void Apply(NDX_Surface& into, NDX_Surface& changing, const Action& a, bool live) {
        switch (a.step) {
            case Step::kCopy: {
                const Sprite& s = a.sprite;
                NDX_Surface made;
                if (s.sheet == 2) {
                    made.Create(nullptr, 40, 40);
                    Noise(made, 77);
                }
                const NDX_Surface* from = s.sheet == 0 ? &fixed_ : s.sheet == 1 ? &changing : &made;
                if (s.kind == 0) NDX_Surface::CopyRect(from, &into, s.x, s.y, s.src);
                if (s.kind == 1) NDX_Surface::CopyRectKeyed(from, &into, s.x, s.y, s.src);
                if (s.kind == 2) NDX_Surface::CopyRectKeyedDown(from, &into, s.x, s.y, s.src, s.height);
                break;
            }
            case Step::kText:
                into.DrawText(a.sprite.x, a.sprite.y, 0xFFFF00, "LEVEL 7");
                break;
            case Step::kPixel:
                into.SetPixel(a.sprite.x, a.sprite.y, 0x00FFFF);
                break;
            case Step::kLook:
                (void)into.GetPixel(a.sprite.x, a.sprite.y);
                break;
            case Step::kSheetChanged:
                if (live) Version(changing_, ++version_);
                break;
        }
    }

    NDX_Surface backdrop_, view_, plain_, fixed_, changing_, plainChanging_;
    int version_ = 0;
};

TEST(Backdrop, FramesOfCopiesThatStayMoveComeAndGoEqualPlainDrawing) {
    std::mt19937 random(20270102);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto sprite = [&] {
        Sprite s;
        s.kind = pick(0, 2);
        s.sheet = pick(0, 9) == 0 ? 2 : pick(0, 3) == 0 ? 1 : 0;
        const int left = pick(0, 30), top = pick(0, 30);
        s.src = {left, top, left + pick(1, 10), top + pick(1, 10)};
        s.x = pick(-12, NDX_VIEW_WIDTH + 2);
        s.y = pick(-12, NDX_VIEW_HEIGHT + 2);
        s.height = pick(1, 120);
        return s;
    };
    Frames frames;
    std::vector<Action> list;
    for (int i = 0; i < 14; ++i) list.push_back({Step::kCopy, sprite()});
    // A crowd at one place, so that changes under and over others show.
    for (int i = 0; i < 5; ++i) {
        Sprite s = sprite();
        s.x = 100 + i * 3;
        s.y = 100 + i * 2;
        list.push_back({Step::kCopy, s});
    }
    for (int frame = 0; frame < 600; ++frame) {
        std::vector<Action> now = list;
        const int changes = pick(0, 3);
        for (int c = 0; c < changes; ++c) {
            const size_t at = size_t(pick(0, int(now.size()) - 1));
            switch (pick(0, 7)) {
                case 0:  // moved a little
                    now[at].sprite.x += pick(-2, 2);
                    now[at].sprite.y += pick(-2, 2);
                    break;
                case 1:  // another picture
                    now[at].sprite.src.left = now[at].sprite.src.right - 1;
                    break;
                case 2:  // a chain grown or shortened
                    now[at].sprite.height = std::max(1, now[at].sprite.height + pick(-3, 3));
                    break;
                case 3:  // gone
                    if (now.size() > 4) now.erase(now.begin() + long(at));
                    break;
                case 4:  // come
                    now.insert(now.begin() + long(at), Action{Step::kCopy, sprite()});
                    break;
                case 5:  // two change places
                    if (at + 1 < now.size()) std::swap(now[at], now[at + 1]);
                    break;
                case 6: {  // something that is no copy, for this frame alone
                    const Step steps[] = {Step::kText, Step::kPixel, Step::kLook, Step::kSheetChanged};
                    Action a{steps[pick(0, 3)], sprite()};
                    a.sprite.x = pick(0, NDX_VIEW_WIDTH - 1);
                    a.sprite.y = pick(0, NDX_VIEW_HEIGHT - 1);
                    now.insert(now.begin() + long(at), a);
                    break;
                }
                default:  // the changing picture changed between frames
                    now.insert(now.begin(), Action{Step::kSheetChanged, {}});
                    break;
            }
        }
        frames.Frame(now, frame % 5 != 3, "frame " + std::to_string(frame));
        if (::testing::Test::HasFailure()) break;
        // Only the copies stay in the list for the next frame.
        list.clear();
        for (const Action& a : now)
            if (a.step == Step::kCopy) list.push_back(a);
    }
}

// A frame pending on one thread while another thread draws its own frames
// over its own backdrop: neither picture is disturbed.
TEST(Backdrop, FramesOnTwoThreadsAtOnce) {
    NDX_Surface sprites;
    sprites.Create(nullptr, 16, 16);
    Noise(sprites, 3);
    auto run = [&sprites](uint32_t seed, int frames, const std::function<void()>& midway) {
        NDX_Surface backdrop, view, plain;
        for (NDX_Surface* s : {&backdrop, &view, &plain}) s->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        Noise(backdrop, seed);
        std::string diff;
        for (int f = 0; f < frames && diff.empty(); ++f) {
            view.LayBackdrop(backdrop);
            NDX_Surface::CopyRectKeyed(&sprites, &view, 10 + f, 20, {0, 0, 16, 16});
            NDX_Surface::CopyRect(&sprites, &view, 200, 100, {0, 0, 16, 16});
            if (f == 1 && midway) midway();
            NDX_Surface::CopyRectKeyedDown(&sprites, &view, 50, 10, {0, 0, 3, 6}, 40 + f);
            const std::vector<NDX_Color> quick = Snapshot(view);
            NDX_Surface::CopyRect(&backdrop, &plain, 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT});
            NDX_Surface::CopyRectKeyed(&sprites, &plain, 10 + f, 20, {0, 0, 16, 16});
            NDX_Surface::CopyRect(&sprites, &plain, 200, 100, {0, 0, 16, 16});
            NDX_Surface::CopyRectKeyedDown(&sprites, &plain, 50, 10, {0, 0, 3, 6}, 40 + f);
            diff = FirstDifference(quick, Snapshot(plain), NDX_VIEW_WIDTH);
        }
        return diff;
    };
    std::string other;
    const std::string mine = run(1, 4, [&] {
        std::thread thread([&] { other = run(2, 6, nullptr); });
        thread.join();
    });
    EXPECT_EQ(mine, "");
    EXPECT_EQ(other, "");
}

// ------------------------------------------------------------ stamped texts

// A background no text colour matches everywhere: transparency must show.
void Pattern(NDX_Surface& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, ((x / 3 + y / 2) % 3 == 0) ? 0x204060 : 0xFFFFFF * ((x + y) & 1));
}

struct TextCase {
    const char* text;
    NDX_Color color;
    int x, y;
    int outline = -1;  // the outline's colour, or -1 for none
};

// Drawn twice (the second time from the stamp), plain and outlined, at
// edges where the text is cut.
const TextCase kTexts[] = {
    {"LEVEL 1", 0xFFFFFF, 100, 100},
    {"LEVEL 19", 0xFFFFFF, 100, 100},
    {"G A M E  O V E R", 0xFFFFFF, 100, 100},
    {"score:0   level:19  lives:3  keys:10/10", 0xFFFFFF, 0, 0},
    {"Erorr load level.", 0xB8C4CC, 3, 90},
    {"caf\xC3\xA9 \xE2\x80\x94 Vault", 0x123456, 40, 20},
    {"black on the pattern", 0x000000, 10, 50},
    {"cut at the left", 0xFFFFFF, -13, 30},
    {"cut at the top", 0xFFFFFF, 20, -5},
    {"cut at the right edge of the view", 0xFF8000, 250, 60},
    {"cut at the bottom", 0x00FF00, 150, 235},
    {"wholly outside", 0xFFFFFF, 400, 300},
    {"Wg|_^", 0xFFFFFF, 7, 7},
    {"LEVEL 7", 0xFFFFFF, 100, 100, 0x0C0A10},
    {"The Deep Vault", 0xE0C070, 90, 114, 0x0C0A10},
    {"outlined, cut at the left", 0xFFFFFF, -9, 3, 0x000000},
    {"outlined in white", 0x000000, 40, 229, 0xFFFFFF},
    {"same text, other outline", 0xFFFFFF, 40, 40, 0x0C0A10},
    {"same text, other outline", 0xFFFFFF, 40, 40, 0x102030},
};

TEST(StampedText, DrawsWhatTheFontDraws) {
    for (int pass = 0; pass < 2; ++pass)
        for (const TextCase& c : kTexts) {
            NDX_Surface stamped, direct;
            stamped.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
            direct.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
            Pattern(stamped);
            Pattern(direct);
            if (c.outline < 0) {
                stamped.DrawText(c.x, c.y, c.color, "%s", c.text);
                NDX_Font::Draw(direct, c.x, c.y, c.color, c.text);
            } else {
                stamped.DrawTextOutlined(c.x, c.y, c.color, NDX_Color(c.outline), "%s", c.text);
                NDX_Font::DrawOutlined(direct, c.x, c.y, c.color, NDX_Color(c.outline), c.text);
            }
            EXPECT_EQ(FirstDifference(Snapshot(stamped), Snapshot(direct), NDX_VIEW_WIDTH), "")
                << "'" << c.text << "' pass " << pass;
        }
}

// More texts than the cache keeps, then the first ones again: a text pushed
// out is rendered anew, and a changed text is never shown as an old one.
TEST(StampedText, ManyTextsAndChangingNumbers) {
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 40; ++n) {
            NDX_Surface stamped, direct;
            stamped.Create(nullptr, 120, 20);
            direct.Create(nullptr, 120, 20);
            const std::string text = "LEVEL " + std::to_string(n);
            const NDX_Color color = n % 2 ? 0xFFFFFF : 0xFFFF00;
            stamped.DrawText(2, 2, color, "LEVEL %d", n);
            NDX_Font::Draw(direct, 2, 2, color, text.c_str());
            EXPECT_EQ(FirstDifference(Snapshot(stamped), Snapshot(direct), 120), "") << text << " round " << round;
        }
}

}  // namespace
