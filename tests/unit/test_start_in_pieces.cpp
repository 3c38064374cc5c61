// The media started a piece at a time, as a page starts them (one piece an
// animation frame): every piece does at most one slow thing (a sheet, a
// sample), the pieces end with what InitMedia and StartSound make in one
// go, and a start that fails says so and can be made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level_looks.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "ndx_system.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// The sheets read so far: the art and menu sheets, and every look's own.
int SheetsRead() {
    int n = 0;
    if (pArtSheet && pArtSheet->Width() > 0) ++n;
    if (pMenuSheet && pMenuSheet->Width() > 0) ++n;
    for (int look = 1; look < kLevelLookCount; ++look)
        if (LookSheet(look) && LookSheet(look) != pArtSheet) ++n;
    return n;
}

// The samples read so far (a WAV has its length once read, without a device).
int SamplesRead() {
    int n = 0;
    for (int i = 0; i < kSoundFileCount; ++i)
        if (*kSoundFiles[i].sample && (*kSoundFiles[i].sample)->LengthSeconds() > 0) ++n;
    for (int i = 0; i < kMusicFileCount; ++i)
        if (*kMusicFiles[i].sample && (*kMusicFiles[i].sample)->LengthSeconds() > 0) ++n;
    return n;
}

std::vector<std::string> g_boxes;

// Runs in the built data folder, headless, and puts everything back after.
class StartInPieces : public testing::Test {
protected:
    void SetUp() override {
        before_ = fs::current_path();
        fs::current_path(MIRKVAULT_DATA_DIR);
        NDX_UseHeadlessDrivers();
        g_boxes.clear();
        NDX_SetDialogHook([](const char*, const char* text, bool) { g_boxes.push_back(text); });
    }
    void TearDown() override {
        FreeMedia();
        NDX_SetDialogHook(nullptr);
        NDX_StopPlatform();
        fs::current_path(before_);
    }
    fs::path before_;
};

TEST_F(StartInPieces, MediaComeOneSheetAPieceAndEndAsInOneGo) {
    const int sheets = 2 + kLevelLookCount - 1;
    int pieces = 0, rc = 1;
    while (rc == 1) {
        const int readBefore = SheetsRead();
        rc = InitMediaPiece(nullptr);
        ++pieces;
        EXPECT_LE(SheetsRead() - readBefore, 1) << "piece " << pieces << " read more than one sheet";
        ASSERT_LE(pieces, sheets + 8) << "the pieces never end";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_GT(pieces, sheets);
    EXPECT_EQ(SheetsRead(), sheets);
    EXPECT_TRUE(g_boxes.empty());
    // What InitMedia makes headless: the screen, every sample, read.
    EXPECT_NE(pScreen, nullptr);
    EXPECT_NE(pSound, nullptr);
    EXPECT_EQ(SamplesRead(), kSoundFileCount + kMusicFileCount);
}

TEST_F(StartInPieces, AMissingSheetStopsTheStartWithItsMessageAndTheNextStartsOver) {
    TempDir empty("start-in-pieces");
    fs::current_path(empty.path);
    int rc = 1, pieces = 0;
    while (rc == 1 && ++pieces < 16) rc = InitMediaPiece(nullptr);
    EXPECT_EQ(rc, -1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_FALSE(pArtSheet && pArtSheet->Width() > 0);
    FreeMedia();
    // Back where the data is, the start begins again from the screen and
    // goes through.
    fs::current_path(MIRKVAULT_DATA_DIR);
    EXPECT_EQ(InitMediaPiece(nullptr), 1);
    EXPECT_NE(pScreen, nullptr) << "the second start did not begin with the screen";
    while ((rc = InitMediaPiece(nullptr)) == 1) {
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(SheetsRead(), 2 + kLevelLookCount - 1);
}

TEST_F(StartInPieces, SoundOpensTheDeviceFirstThenReadsOneSampleAPiece) {
    ASSERT_EQ(InitMedia(nullptr), 1);
    // Unread samples and no device, as a window's game has them until its
    // sound starts.
    for (int i = 0; i < kSoundFileCount; ++i) {
        delete *kSoundFiles[i].sample;
        *kSoundFiles[i].sample = new NDX_Sample;
    }
    for (int i = 0; i < kMusicFileCount; ++i) {
        delete *kMusicFiles[i].sample;
        *kMusicFiles[i].sample = new NDX_Sample;
    }
    delete pSound;
    pSound = nullptr;
    ASSERT_EQ(SamplesRead(), 0);

    EXPECT_TRUE(StartSoundPiece(nullptr));
    EXPECT_NE(pSound, nullptr);
    EXPECT_EQ(SamplesRead(), 0) << "the device's piece read samples too";
    const int samples = kSoundFileCount + kMusicFileCount;
    int pieces = 0;
    bool more = true;
    while (more) {
        more = StartSoundPiece(nullptr);
        ++pieces;
        EXPECT_EQ(SamplesRead(), pieces);
        ASSERT_LE(pieces, samples) << "the pieces never end";
    }
    EXPECT_EQ(pieces, samples);
    // Started: neither a piece more nor the whole start opens another
    // device or reads anything again.
    NDX_Sound* const sound = pSound;
    NDX_Sample* const key = pWav2;
    EXPECT_FALSE(StartSoundPiece(nullptr));
    StartSound(nullptr);
    EXPECT_EQ(pSound, sound);
    EXPECT_EQ(pWav2, key);
}

}  // namespace
