#include "level_editor.h"

#include <algorithm>
#include <cstdlib>

#include "level_check.h"
#include "object_kinds.h"

namespace {

// What check refuses in a level, but for what only finishes it (a player,
// a key, a key within reach): those are the verdict's to tell, a level is
// drawn without them.
std::vector<std::string> Faults(const levelfile::Level& level) {
    std::vector<std::string> faults;
    for (const levelfile::Finding& f : levelfile::CheckLevel(level, false))
        if (f.fatal && !f.finishing) faults.push_back(f.message);
    return faults;
}

}  // namespace

// The editor's pointer: painting tiles, placing and removing objects, a
// lift's end point dragged to where it goes, the wheel through the palette,
// and a click on the open list.

void Level_Editor::OnMouseMove(int x, int y) {
    if (x != mouseX_ || y != mouseY_ || pointerInStrip_) stripChanged_ = true;
    pointerInStrip_ = false;
    stripPointer_ = -1;
    mouseX_ = x;
    mouseY_ = y;
    if (playTest_.Running() || !button_) return;
    DragTo(x, y);
}

void Level_Editor::OnMouseButton(int button, bool down, int x, int y) {
    if (playTest_.Running() || editingTitle_) return;
    mouseX_ = x;
    mouseY_ = y;
    if (help_) {
        help_ = false;
        return;
    }
    if (openList_.Shown()) {
        // A click on a name opens it; anywhere else it does nothing.
        if (down && button == NDX_MOUSE_LEFT) {
            const std::string path = openList_.FileAt(y, OpenListHeight());
            if (!path.empty()) {
                openList_.Close();
                Open(path);
            }
        }
        stripChanged_ = true;
        return;
    }
    if (!down) {
        if (button == button_) EndGesture();
        return;
    }
    if (button_) return;  // one button at a time
    button_ = button;
    asking_.reset();
    doc_.Begin();
    const int column = x / doc_.Level().tileWidth, row = y / doc_.Level().tileHeight;
    lastColumn_ = column;
    lastRow_ = row;
    const Tool& tool = palette_[size_t(tool_)];
    if (button == NDX_MOUSE_LEFT && !tool.tile) {
        const ObjectKind* kind = FindObjectKind(tool.code);
        if (kind && kind->endPointType) {
            // On a lift of this kind, or on its end point: that lift's end
            // point follows; else a new lift, its end following from here.
            travellerDrag_ = LiftAt(x, y, tool.code);
            newTraveller_ = travellerDrag_ < 0;
            if (newTraveller_) {
                travellerDrag_ = doc_.PlaceObject(tool.code, column, row);
                doc_.SetEndPoint(travellerDrag_, column, row);
            }
        } else {
            doc_.PlaceObject(tool.code, column, row);
        }
        return;
    }
    PaintAt(x, y, button == NDX_MOUSE_RIGHT);
}

void Level_Editor::OnStripPointer(int button, bool down, int x, int y) {
    if (playTest_.Running()) return;
    pointerInStrip_ = true;
    stripX_ = x;
    stripY_ = y;
    const int at = PaletteAt(x, y);
    if (at != stripPointer_) stripChanged_ = true;
    stripPointer_ = at;
    if (!button) return;  // a drag over the map stops at its edge
    if (!down) {
        // A press over the map let go over the bar ends there.
        if (button == button_) EndGesture();
        return;
    }
    if (button_ || editingTitle_ || openList_.Shown()) return;
    if (help_) {
        help_ = false;
        return;
    }
    if (button == NDX_MOUSE_LEFT && at >= 0) {
        SelectTool(at);
        Say("in hand: " + palette_[size_t(at)].name);
    }
}

void Level_Editor::JumpPaletteGroup() {
    const bool tile = palette_[size_t(tool_)].tile;
    for (size_t i = 0; i < palette_.size(); ++i)
        if (palette_[i].tile != tile) {
            SelectTool(int(i));
            return;
        }
}

int Level_Editor::LiftAt(int x, int y, int type) const {
    const std::vector<LevelObjectRecord>& objects = doc_.Level().objects;
    const int at = doc_.ObjectAt(x, y);
    if (at < 0) return -1;
    const LevelObjectRecord& o = objects[size_t(at)];
    if (o.type == type) return at;
    const ObjectKind* traveller = FindTravellerTo(o.type);
    if (!traveller || traveller->type != type) return -1;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].type == type && objects[i].linkId == o.linkId) return int(i);
    return -1;
}

void Level_Editor::EndGesture() {
    button_ = 0;
    const int lift = travellerDrag_;
    travellerDrag_ = -1;
    const std::vector<std::string> before = Faults(doc_.StepStart());
    std::vector<std::string> after = Faults(doc_.Level());
    // A lift only clicked, not dragged, goes a tile: up, else down.
    if (lift >= 0 && newTraveller_) {
        const LevelObjectRecord start = doc_.Level().objects[size_t(lift)];
        const ObjectKind* kind = FindObjectKind(start.type);
        const int column = start.x / doc_.Level().tileWidth;
        const int row = (start.y + (kind ? kind->height : 1) - 1) / doc_.Level().tileHeight;
        bool onStart = false;
        for (const LevelObjectRecord& o : doc_.Level().objects)
            onStart = onStart || (FindTravellerTo(o.type) && o.linkId == start.linkId && o.x == start.x && o.y == start.y);
        for (int step : {-1, 1}) {
            if (!onStart) break;
            doc_.SetEndPoint(lift, column, row + step);
            after = Faults(doc_.Level());
            onStart = after.size() > before.size();
        }
    }
    newTraveller_ = false;
    // A change that would give the level a fault check refuses is not made.
    if (after.size() > before.size()) {
        for (const std::string& f : after)
            if (std::find(before.begin(), before.end(), f) == before.end()) {
                Say("not done: " + f);
                break;
            }
        doc_.Cancel();
        return;
    }
    doc_.End();
}

void Level_Editor::OnMouseWheel(int steps) {
    if (!playTest_.Running()) SelectTool(tool_ - steps);
}

void Level_Editor::PaintAt(int x, int y, bool erase) {
    const int column = x / doc_.Level().tileWidth, row = y / doc_.Level().tileHeight;
    if (erase) {
        const int at = doc_.ObjectAt(x, y);
        if (at >= 0)
            doc_.RemoveObject(at);
        else
            doc_.SetTile(column, row, TILE_EMPTY);
        return;
    }
    const Tool& tool = palette_[size_t(tool_)];
    if (tool.tile) doc_.SetTile(column, row, tool.code);
}

void Level_Editor::DragTo(int x, int y) {
    const int w = doc_.Level().tileWidth, h = doc_.Level().tileHeight;
    const int column = x / w, row = y / h;
    if (travellerDrag_ >= 0) {
        doc_.SetEndPoint(travellerDrag_, column, row);
        return;
    }
    const Tool& tool = palette_[size_t(tool_)];
    if (button_ == NDX_MOUSE_LEFT && !tool.tile) return;
    // Every cell on the way, so a quick drag leaves no gaps.
    int c = lastColumn_, r = lastRow_;
    const int dc = std::abs(column - c), dr = -std::abs(row - r);
    const int sc = c < column ? 1 : -1, sr = r < row ? 1 : -1;
    int err = dc + dr;
    for (;;) {
        PaintAt(c * w + w / 2, r * h + h / 2, button_ == NDX_MOUSE_RIGHT);
        if (c == column && r == row) break;
        const int e2 = 2 * err;
        if (e2 >= dr) err += dr, c += sc;
        if (e2 <= dc) err += dc, r += sr;
    }
    lastColumn_ = column;
    lastRow_ = row;
}

int Level_Editor::OpenListHeight() const { return host_ && host_->pTarget ? host_->pTarget->Height() : 240; }
