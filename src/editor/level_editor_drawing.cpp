#include "level_editor.h"

#include <algorithm>

#include "editor_look.h"
#include "media_globals.h"
#include "ndx_font.h"
#include "object_kinds.h"

// What the editor draws: the level in the view as the game draws it, with
// the grid, the boxes, the verdict's marks and the help over it, and the
// bar below: the palette and its lines of text.

using namespace editor_look;

void Level_Editor::DrawView() {
    if (!host_ || !host_->pTarget) return;
    NDX_Surface& view = *host_->pTarget;
    view.Fill(0);
    const levelfile::Level& level = doc_.Level();
    CLevel map;
    if (map.LoadFrom(level)) map.DrawMap(&view, 0, 0, {0, 0, view.Width(), view.Height()}, pArtSheet);
    const int w = level.tileWidth, h = level.tileHeight;
    if (grid_) {
        for (int c = 0; c <= level.columns; ++c)
            for (int y = 0; y < std::min(view.Height(), level.rows * h); y += 2)
                if (Clipped(c * w, y, view)) view.SetPixel(c * w, y, kGridColor);
        for (int r = 0; r <= level.rows; ++r)
            for (int x = 0; x < std::min(view.Width(), level.columns * w); x += 2)
                if (Clipped(x, r * h, view)) view.SetPixel(x, r * h, kGridColor);
    }
    for (const LevelObjectRecord& o : level.objects) {
        const ObjectKind* kind = FindObjectKind(o.type);
        if (const ObjectKind* traveller = FindTravellerTo(o.type)) {
            // An end point: the traveller's outline there and its way.
            for (const LevelObjectRecord& t : level.objects)
                if (t.type == traveller->type && t.linkId == o.linkId)
                    Line(view, t.x + traveller->width / 2, t.y + 1, o.x + traveller->width / 2, o.y + 1, kPathColor);
            Outline(view, o.x, o.y, o.x + traveller->width, o.y + traveller->height, kPathColor);
            continue;
        }
        DrawKind(view, kind, o.x, o.y);
        if (boxes_ && kind) Outline(view, o.x, o.y, o.x + kind->width, o.y + kind->height, kBoxColor);
    }
    DrawVerdict(view);
    // The cell under the pointer.
    const int cx = mouseX_ / w * w, cy = mouseY_ / h * h;
    for (int i = 0; i < w; i += 2) {
        if (Clipped(cx + i, cy, view)) view.SetPixel(cx + i, cy, kCursorColor);
        if (Clipped(cx + i, cy + h - 1, view)) view.SetPixel(cx + i, cy + h - 1, kCursorColor);
    }
    for (int j = 0; j < h; j += 2) {
        if (Clipped(cx, cy + j, view)) view.SetPixel(cx, cy + j, kCursorColor);
        if (Clipped(cx + w - 1, cy + j, view)) view.SetPixel(cx + w - 1, cy + j, kCursorColor);
    }
    if (help_) DrawHelp(view);
    if (openList_.Shown()) openList_.Draw(view);
}

// The audit's dead ends as a red hatch over the squares the player's box
// covers there (the map still shows through), and with C the solver's way
// as a line of the player's positions.
void Level_Editor::DrawVerdict(NDX_Surface& view) const {
    // Only while the verdict is on the level as drawn.
    if (verdictVersion_ != doc_.Version()) return;
    const levelfile::Level& level = doc_.Level();
    const int w = level.tileWidth, h = level.tileHeight;
    std::vector<char> marked(size_t(std::max(0, level.columns * level.rows)), 0);
    for (const LevelVerdict::Box& b : verdictView_.deadEnds)
        for (int r = b.y / h; r <= (b.y + b.height - 1) / h; ++r)
            for (int c = b.x / w; c <= (b.x + b.width - 1) / w; ++c)
                if (c >= 0 && r >= 0 && c < level.columns && r < level.rows) marked[size_t(r * level.columns + c)] = 1;
    for (int r = 0; r < level.rows; ++r)
        for (int c = 0; c < level.columns; ++c) {
            if (!marked[size_t(r * level.columns + c)]) continue;
            for (int y = r * h; y < (r + 1) * h; ++y)
                for (int x = c * w; x < (c + 1) * w; ++x) {
                    if (!Clipped(x, y, view)) continue;
                    // Every fourth diagonal solid, the rest tinted half way.
                    const NDX_Color under = view.GetPixel(x, y);
                    const NDX_Color tint = ((under >> 1) & 0x7F7F7F) + ((kDeadEndColor >> 1) & 0x7F7F7F);
                    view.SetPixel(x, y, (x + y) % 4 == 0 ? kDeadEndColor : tint);
                }
            Outline(view, c * w, r * h, (c + 1) * w, (r + 1) * h, kDeadEndColor);
        }
    if (route_)
        for (size_t i = 1; i < verdictView_.route.size(); ++i) {
            const auto& a = verdictView_.route[i - 1];
            const auto& b = verdictView_.route[i];
            Line(view, a.first, a.second, b.first, b.second, kRouteColor);
        }
}

void Level_Editor::DrawHelp(NDX_Surface& view) const {
    Darken(view);
    const int lh = NDX_Font::LineHeight();
    int y = 4;
    view.DrawText(6, y, kBarNews, "%s", "The level editor's keys (F1 hides them)");
    y += lh + 2;
    // The keys in a column as wide as the widest.
    int keysWidth = 0;
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        int w = 0, h = 0;
        NDX_Surface::MeasureText(KeysText(c).c_str(), &w, &h);
        keysWidth = std::max(keysWidth, w);
    }
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        std::string what = c.description;
        if (what.compare(0, 8, "editor: ") == 0) what = what.substr(8);
        if (c.action == Action::Quit) what = "leave (asks when unsaved)";
        view.DrawText(6, y, kBarNews, "%s", KeysText(c).c_str());
        view.DrawText(12 + keysWidth, y, kBarText, "%s", what.c_str());
        y += lh;
    }
}

std::vector<std::string> Level_Editor::BarLines() const {
    std::vector<std::string> lines;
    const Tool& tool = palette_[size_t(tool_)];
    lines.push_back("Tool: " + tool.name);
    const levelfile::Level& level = doc_.Level();
    const int column = mouseX_ / level.tileWidth, row = mouseY_ / level.tileHeight;
    std::string here = "Tile " + std::to_string(column) + "," + std::to_string(row) + "  pixel " +
                       std::to_string(mouseX_) + "," + std::to_string(mouseY_);
    if (column < level.columns && row < level.rows) here += "  " + TileWords(level.Tile(column, row));
    lines.push_back(here);
    lines.push_back("Title: " + (editingTitle_ ? titleDraft_ + "_" : doc_.Title()));
    lines.push_back("File: " + NameOf(doc_.Path()) + (doc_.Unsaved() ? "  (unsaved)" : ""));
    if (!verdictView_.text.empty() && verdictVersion_ == doc_.Version()) {
        if (verdictView_.answer == LevelVerdict::Answer::Working) {
            lines.push_back("Verdict: " + verdictView_.text);
        } else {
            lines.push_back("Level " + verdictView_.text);
            if (!verdictView_.done) lines.push_back("Looking for dead ends...");
            else if (!verdictView_.deadEnds.empty()) lines.push_back("Dead ends in red: neither finished nor lost there");
        }
    }
    lines.push_back(message_);
    return lines;
}

bool Level_Editor::DrawStrip(NDX_Surface& strip, bool resized) {
    if (!stripChanged_ && !resized) return false;
    stripChanged_ = false;
    strip.Fill(kBarBack);
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, 0, kBarLine);
    // The palette: as many to a row as fit, the tool in hand framed.
    const int perRow = std::max(1, (strip.Width() - 4) / (kCell + 2));
    int bottom = 3;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const int x = 3 + int(i) % perRow * (kCell + 2), y = 3 + int(i) / perRow * (kCell + 2);
        const Tool& t = palette_[i];
        if (t.tile) {
            // Empty: a dotted square, the eraser a left button can be.
            if (t.code == TILE_EMPTY) {
                for (int k = 0; k < kCell; k += 3) {
                    strip.SetPixel(x + k, y, kBarLine);
                    strip.SetPixel(x + k, y + kCell - 1, kBarLine);
                    strip.SetPixel(x, y + k, kBarLine);
                    strip.SetPixel(x + kCell - 1, y + k, kBarLine);
                }
            } else if (pArtSheet) {
                const int per = std::max(1, doc_.Level().tilesPerRow);
                const int sx = t.code % per * kCell, sy = t.code / per * kCell;
                NDX_Surface::CopyRect(pArtSheet, &strip, x, y, {sx, sy, sx + kCell, sy + kCell});
            }
        } else {
            const ObjectKind* kind = FindObjectKind(t.code);
            const int w = kind ? std::min(kind->frames.w, kCell) : kCell, h = kind ? std::min(kind->frames.h, kCell) : kCell;
            DrawKind(strip, kind, x + (kCell - w) / 2, y + (kCell - h) / 2);
        }
        if (int(i) == tool_) Outline(strip, x - 1, y - 1, x + kCell + 1, y + kCell + 1, kBarNews);
        bottom = y + kCell + 3;
    }
    const int lh = NDX_Font::LineHeight();
    int y = bottom;
    const std::vector<std::string> lines = BarLines();
    for (size_t i = 0; i < lines.size() && y + lh <= strip.Height(); ++i, y += lh)
        strip.DrawText(3, y, i + 1 == lines.size() ? kBarNews : kBarText, "%s", lines[i].c_str());
    return true;
}
