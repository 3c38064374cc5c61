#include "game_object.h"

#include <climits>
#include <cmath>
#include <memory>

#include "level_looks.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "object_kinds.h"
#include "trace_fields.h"

void Game_Object::Draw() {
    if (frame == -1.0f || !world || !world->pTarget) return;
    // Without the picture's black background: objects pass over the back wall
    // and the walkways, and a black box round them would read as a hole.
    frames.DrawFrameKeyed(world->pTarget, Trunc(x), Trunc(y), Trunc(frame));
}

void Game_Object::TakeKind(const char* name) {
    const ObjectKind* k = FindObjectKindNamed(name);
    if (!k) return;
    width = k->width;
    height = k->height;
    const ObjectFrames& f = k->frames;
    if (f.Count() > 0) frames.AddFrames(pArtSheet, f.x, f.y, f.w, f.h, f.perRow, f.rows);
}

void Game_Object::ListTraceFields(TraceFields& out) const {
    out.Float("x", x);
    out.Float("y", y);
    out.Float("vx", vx);
    out.Float("vy", vy);
    out.Int("state", state);
    out.Float("frame", frame);
    out.Int("kind", kind);
    out.Int("width", width);
    out.Int("height", height);
    out.Int("linkId", linkId);
}

void Game_Object::Place(const LevelObjectRecord* record) {
    x = float(record->x);
    y = float(record->y);
    linkId = record->linkId;
}

GO_Level::GO_Level(const char* path) {
    // Not make_shared: its count of owners would share a cache line with the
    // map's sizes and the pointer to its tiles, which every frame reads, and
    // the solver's threads change that count with every copy they make or
    // free. Allocated after the map's own contents, it lies apart from them.
    auto map = std::make_unique<CLevel>();
    if (map->Load(path) != 1) NDX_MessageBox(MainWindowHandle(), "Erorr load level.", "Level");
    map_ = std::shared_ptr<const CLevel>(std::move(map));
    kind = KIND_LEVEL;
}

GO_Level& GO_Level::operator=(const GO_Level& from) {
    if (this == &from) return *this;
    Game_Object::operator=(from);
    // Another map needs its picture made again.
    if (map_ != from.map_) pictureReady_ = false;
    map_ = from.map_;
    nLook = from.nLook;
    return *this;
}

void GO_Level::Draw() {
    if (!world || !world->pTarget) return;
    NDX_Surface* back = world->pTarget;
    const int ox = Trunc(x), oy = Trunc(y);
    const NDX_Rect view{0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT};
    const NDX_Surface* sheet = LookSheet(nLook);
    if (!pictureReady_ || pictureSheet_ != sheet || pictureX_ != ox || pictureY_ != oy) {
        picture_.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        map_->DrawMap(&picture_, ox, oy, view, sheet);
        pictureSheet_ = sheet;
        pictureX_ = ox;
        pictureY_ = oy;
        pictureReady_ = true;
    }
    // The whole view, black cells included: the frame draws the map first
    // and does not clear the view under it. Only what the last frame drew
    // over the map is copied back.
    back->LayBackdrop(picture_);
}
