/*
 * Paints two surfaces from one shared state: the level view, built up in layers, and the bar under
 * it. In the view later layers cover earlier ones, so the order of the drawing calls decides what
 * stays visible. The bar goes through three stages: its texts are gathered, then fitted to the
 * surface's size, then drawn. Finding the palette entry under the pointer runs the same fitting
 * again with the size kept from the last drawing, so the two agree. The verdict's marks and lines
 * show only while its version equals the document's, so a change to the level hides them.
 */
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
    // The map is loaded anew from the document on every call, so an edit shows at the next
    // drawing. If the load fails the tiles are left out, but the grid, objects and marks are still
    // drawn.
    CLevel map;
    if (map.LoadFrom(level)) map.DrawMap(&view, 0, 0, {0, 0, view.Width(), view.Height()}, pArtSheet);
    const int w = level.tileWidth, h = level.tileHeight;
    if (grid_) {
        // Up to and including columns, as n cells have n + 1 edges; the rows below do the same.
        // Clipped is true for a pixel that may be written, and it guards the last edge when the
        // level is exactly as wide as the view.
        for (int c = 0; c <= level.columns; ++c)
            for (int y = 0; y < std::min(view.Height(), level.rows * h); y += 2)
                if (Clipped(c * w, y, view)) view.SetPixel(c * w, y, kGridColor);
        for (int r = 0; r <= level.rows; ++r)
            for (int x = 0; x < std::min(view.Width(), level.columns * w); x += 2)
                if (Clipped(x, r * h, view)) view.SetPixel(x, r * h, kGridColor);
    }
    for (const LevelObjectRecord& o : level.objects) {
        const ObjectKind* kind = FindObjectKind(o.type);
        // An end point is matched to its lift by type and linkId together. It has no size of its
        // own here, so the traveller's width and height are used, and the continue keeps it from
        // being drawn as an ordinary object.
        if (const ObjectKind* traveller = FindTravellerTo(o.type)) {
            // An end point: the traveller's outline there and its way.
            for (const LevelObjectRecord& t : level.objects)
                if (t.type == traveller->type && t.linkId == o.linkId)
                    Line(view, t.x + traveller->width / 2, t.y + 1, o.x + traveller->width / 2, o.y + 1, kPathColor);
            Outline(view, o.x, o.y, o.x + traveller->width, o.y + traveller->height, kPathColor);
            continue;
        }
        // The kind is null for a type that is not in the table. The box needs its width and
        // height, hence the test there.
        DrawKind(view, kind, o.x, o.y);
        if (boxes_ && kind) Outline(view, o.x, o.y, o.x + kind->width, o.y + kind->height, kBoxColor);
    }
    DrawVerdict(view);
    // The cell under the pointer (none while it is over the bar).
    const int cx = mouseX_ / w * w, cy = mouseY_ / h * h;
    // The pointer's position was rounded down to its cell's corner: with tiles 16 wide, x = 37
    // gives 37 / 16 * 16 = 32. The dots then run along the cell's top and bottom edges, and along
    // its sides in the next loop.
    for (int i = 0; i < w && !pointerInStrip_; i += 2) {
        if (Clipped(cx + i, cy, view)) view.SetPixel(cx + i, cy, kCursorColor);
        if (Clipped(cx + i, cy + h - 1, view)) view.SetPixel(cx + i, cy + h - 1, kCursorColor);
    }
    for (int j = 0; j < h && !pointerInStrip_; j += 2) {
        if (Clipped(cx, cy + j, view)) view.SetPixel(cx, cy + j, kCursorColor);
        if (Clipped(cx + w - 1, cy + j, view)) view.SetPixel(cx + w - 1, cy + j, kCursorColor);
    }
    // From here on the layers are overlays, and the open list comes last so that neither the help
    // nor a prompt can cover it.
    if (help_) DrawHelp(view);
    DrawPrompt(view);
    if (openList_.Shown()) openList_.Draw(view);
}

// The audit's dead ends as a red hatch over the squares the player's box
// covers there (the map still shows through), with C the solver's way as a
// line of the player's positions (or, with no way, the edge of the player's
// reach), and a ring round each key out of reach.
void Level_Editor::DrawVerdict(NDX_Surface& view) const {
    // Only while the verdict is on the level as drawn.
    if (verdictVersion_ != doc_.Version()) return;
    const levelfile::Level& level = doc_.Level();
    const int w = level.tileWidth, h = level.tileHeight;
    // One flag per cell, filled before anything is painted. Boxes of neighbouring dead ends
    // overlap, and the tint mixes with what is already in the view, so a cell painted once per box
    // would grow redder each time.
    std::vector<char> marked(size_t(std::max(0, level.columns * level.rows)), 0);
    // The - 1 gives the last pixel a box covers: x = 16 and width 16 with 16-pixel tiles run from
    // 16 / 16 = 1 to 31 / 16 = 1, one column. Without it the next column would be marked too.
    // Cells outside the level are dropped before indexing.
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
                    // Averages all three colour channels at once. The mask clears the bit each
                    // channel shifts into its neighbour, and two halves add up to at most 127 +
                    // 127 = 254, so no channel carries into the next.
                    const NDX_Color tint = ((under >> 1) & 0x7F7F7F) + ((kDeadEndColor >> 1) & 0x7F7F7F);
                    // The diagonals are counted in view pixels, not from the cell's corner, so the
                    // hatch runs on unbroken from one marked cell to the next.
                    view.SetPixel(x, y, (x + y) % 4 == 0 ? kDeadEndColor : tint);
                }
            Outline(view, c * w, r * h, (c + 1) * w, (r + 1) * h, kDeadEndColor);
        }
    // Starts at 1 because each line joins a point to the one before it. A route of a single point
    // draws nothing, and as it is not empty, the reach is not drawn either.
    if (route_)
        for (size_t i = 1; i < verdictView_.route.size(); ++i) {
            const auto& a = verdictView_.route[i - 1];
            const auto& b = verdictView_.route[i];
            Line(view, a.first, a.second, b.first, b.second, kRouteColor);
        }
    if (route_ && verdictView_.route.empty()) DrawReach(view);
    // Each key the verdict finds out of reach, ringed.
    const ObjectKind* key = FindObjectKind(OBJ_KEY);
    if (verdictView_.answer == LevelVerdict::Answer::NotFinishable && key)
        for (const auto& k : verdictView_.keysOut) {
            const int cx = k.first + key->width / 2, cy = k.second + key->height / 2;
            // Half the key's longer side plus a gap of 3, and a band 2 wide: a 16 by 16 key gives
            // radii 11 and 13. The distances are compared squared, 121 to 169, which needs no
            // square root.
            const int inner = std::max(key->width, key->height) / 2 + 3, outer = inner + 2;
            for (int y = cy - outer; y <= cy + outer; ++y)
                for (int x = cx - outer; x <= cx + outer; ++x) {
                    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d >= inner * inner && d <= outer * outer && Clipped(x, y, view))
                        view.SetPixel(x, y, kOutOfReachColor);
                }
        }
}

// With C and no way to draw: the edge of where the flood found the player
// can ever be (the squares the middle of its box reaches), dotted.
void Level_Editor::DrawReach(NDX_Surface& view) const {
    const levelfile::Level& level = doc_.Level();
    const std::vector<uint8_t>& reached = verdictView_.tilesReached;
    // The flags are read by row * columns + column, so a list of another size, such as an empty
    // one, cannot be used with this level and nothing is drawn.
    if (reached.size() != size_t(std::max(0, level.columns * level.rows))) return;
    const int w = level.tileWidth, h = level.tileHeight;
    // Cells outside the level count as not reached, which closes the outline along the level's
    // border. The bounds are tested first, so the index is valid when it is used.
    auto in = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < level.columns && r < level.rows && reached[size_t(r * level.columns + c)];
    };
    for (int r = 0; r < level.rows; ++r)
        for (int c = 0; c < level.columns; ++c) {
            if (!in(c, r)) continue;
            // A side is dotted only where the neighbour across it is not reached, so borders
            // between two reached cells stay clear. The dots lie on the reached cell's own
            // outermost pixels.
            for (int i = 0; i < w; i += 2) {
                if (!in(c, r - 1) && Clipped(c * w + i, r * h, view)) view.SetPixel(c * w + i, r * h, kRouteColor);
                if (!in(c, r + 1) && Clipped(c * w + i, r * h + h - 1, view))
                    view.SetPixel(c * w + i, r * h + h - 1, kRouteColor);
            }
            for (int j = 0; j < h; j += 2) {
                if (!in(c - 1, r) && Clipped(c * w, r * h + j, view)) view.SetPixel(c * w, r * h + j, kRouteColor);
                if (!in(c + 1, r) && Clipped(c * w + w - 1, r * h + j, view))
                    view.SetPixel(c * w + w - 1, r * h + j, kRouteColor);
            }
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
    // The first pass only measures, since the second column's start depends on the widest key
    // text. Both loops must skip the same controls, or a text that was not measured could run into
    // the descriptions.
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        int w = 0, h = 0;
        NDX_Surface::MeasureText(KeysText(c).c_str(), &w, &h);
        keysWidth = std::max(keysWidth, w);
    }
    for (const Control& c : Controls()) {
        if (c.scope != Control_Scope::Editor && c.action != Action::Quit) continue;
        std::string what = c.description;
        // The prefix is 8 characters long, its space included, and tells nothing new in a list of
        // the editor's keys.
        if (what.compare(0, 8, "editor: ") == 0) what = what.substr(8);
        if (c.action == Action::Quit) what = "leave (asks when unsaved)";
        view.DrawText(6, y, kBarNews, "%s", KeysText(c).c_str());
        view.DrawText(12 + keysWidth, y, kBarText, "%s", what.c_str());
        y += lh;
    }
}

// The order is a contract with LayOutBar, which takes the first four lines by index as tool,
// pointer, title and file, and the last as the message. A new line belongs between the file and
// the message, or kFixed and the indexes there must change with it.
std::vector<std::string> Level_Editor::BarLines() const {
    std::vector<std::string> lines;
    const Tool& tool = palette_[size_t(tool_)];
    lines.push_back("Tool: " + tool.name);
    const levelfile::Level& level = doc_.Level();
    std::string here;
    // Over the bar mouseX_ and mouseY_ still hold the last place in the view, so the palette entry
    // is named instead. A negative stripPointer_ means that no entry is under the pointer.
    if (pointerInStrip_) {
        here = stripPointer_ >= 0 ? "palette: " + palette_[size_t(stripPointer_)].name : "palette";
    } else {
        const int column = mouseX_ / level.tileWidth, row = mouseY_ / level.tileHeight;
        here = "Tile " + std::to_string(column) + "," + std::to_string(row) + "  pixel " + std::to_string(mouseX_) +
               "," + std::to_string(mouseY_);
        // The view can be larger than the level; beyond its last column or row there is no tile to
        // read, and only the coordinates are shown.
        if (column < level.columns && row < level.rows) here += "  " + TileWords(level.Tile(column, row));
    }
    lines.push_back(here);
    lines.push_back("Title: " + (editingTitle_ ? titleDraft_ + "_" : doc_.Title()));
    // The name being typed replaces the file line instead of adding one, which keeps the count of
    // fixed lines at four.
    if (naming_)
        lines.push_back("Save as: " + nameDraft_ + "_");
    else
        lines.push_back("File: " + (doc_.Path().empty() ? std::string("untitled") : NameOf(doc_.Path())) +
                        (doc_.Unsaved() ? "  (unsaved)" : ""));
    if (!verdictView_.text.empty() && verdictVersion_ == doc_.Version()) {
        // An unfinished answer stands after "Verdict: ", while a settled one continues the
        // sentence begun by "Level ". The search for dead ends can still be running once the
        // answer is known, hence the separate test of done.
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

namespace {

// A line cut at spaces into pieces that fit the width (a word longer than
// the width is cut where it must be).
std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> out;
    auto fits = [&](const std::string& t) {
        int w = 0, h = 0;
        NDX_Surface::MeasureText(t.c_str(), &w, &h);
        return w <= width;
    };
    // Empty text gives no pieces at all, so an empty message takes up no line in the bar.
    std::string rest = text;
    while (!rest.empty()) {
        if (fits(rest)) {
            out.push_back(rest);
            break;
        }
        // Finds the longest beginning that fits, but never less than one character, so each round
        // shortens the rest and the loop ends even when the width is too small for a single
        // letter.
        size_t cut = rest.size();
        while (cut > 1 && !fits(rest.substr(0, cut))) --cut;
        // The search starts at cut itself, so a word that ends exactly there stays whole. If "one
        // two t" is what fits of "one two three", cut is 9, the space found is at 7, and the
        // pieces are "one two" and "three". A space at 0 is passed over, as it would give an empty
        // piece.
        const size_t space = rest.rfind(' ', cut);
        if (space != std::string::npos && space > 0 && cut < rest.size()) cut = space;
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    return out;
}

constexpr int kPitch = kCell + 2;  // a palette entry and the gap to the next
// Leaves room above the first palette row for the bar's top line at y = 0 and for the frame, which
// starts one pixel above an entry.
constexpr int kTop = 3;

}  // namespace

// Works from the size, the palette, the tool in hand and the texts alone and draws nothing, so it
// can serve both drawing and hit testing.
Level_Editor::BarLayout Level_Editor::LayOutBar(int width, int height) const {
    BarLayout bar;
    const int lh = NDX_Font::LineHeight();
    const int textWidth = std::max(1, width - 6);
    // The palette's rows: the tiles, then the objects from a row of their own.
    const int perRow = std::max(1, (width - 4) / kPitch);
    std::vector<BarLayout::Row> rows;
    // The inner loop takes at least one entry, since the first matches its own group and perRow is
    // at least 1. With 10 to a row, 12 tiles and 5 objects give rows of 10, 2 and 5.
    for (size_t i = 0; i < palette_.size();) {
        BarLayout::Row row;
        row.first = int(i);
        const bool tile = palette_[i].tile;
        while (i < palette_.size() && palette_[i].tile == tile && row.count < perRow) ++row.count, ++i;
        rows.push_back(row);
    }
    const std::vector<std::string> all = BarLines();
    // Tool, the pointer's tile, title, file; then the verdict's lines and the
    // message, last.
    const size_t kFixed = 4;
    // The verdict's lines and the message are placed whatever the height, so their space is taken
    // off first. They are also the only lines that wrap; the fixed four take one line each.
    std::vector<std::string> must;
    for (size_t i = kFixed; i < all.size(); ++i)
        for (const std::string& piece : Wrapped(all[i], textWidth)) must.push_back(piece);
    const bool messageShown = !message_.empty();
    const size_t messageLines = messageShown ? Wrapped(message_, textWidth).size() : 0;
    // May be negative in a low bar; then nothing below is granted and only these lines are laid
    // out.
    int room = height - kTop - int(must.size()) * lh;
    // What gives way, in order of need: a palette row (the tool's), the file,
    // the tool, the rest of the palette, the pointer's tile, the title.
    int rowsShown = 0;
    std::vector<bool> fixedShown(kFixed, false);
    // Only reserves space, and a line that does not fit is passed over without ending the sharing
    // out. Say a text line is 10 high, a palette row 18, and room is 77 with many rows: one row
    // leaves 59, file and tool leave 39, two more rows leave 3, and the pointer's tile and title
    // are dropped.
    auto takeLine = [&](size_t index) {
        if (room >= lh) {
            fixedShown[index] = true;
            room -= lh;
        }
    };
    // The limit is a total, not an addition, so the second call carries on from the row granted by
    // the first.
    auto takeRows = [&](int most) {
        while (rowsShown < most && room >= kPitch) {
            ++rowsShown;
            room -= kPitch;
        }
    };
    takeRows(1);
    takeLine(3);
    takeLine(0);
    takeRows(int(rows.size()));
    takeLine(1);
    takeLine(2);
    // The rows shown: those round the tool in hand.
    int toolRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (tool_ >= rows[r].first && tool_ < rows[r].first + rows[r].count) toolRow = int(r);
    // Puts the tool's row in the middle where possible and shifts the window to stay within the
    // rows. With 6 rows, 3 shown and the tool in row 5, 5 - 1 = 4 is held to 3, so rows 3 to 5 are
    // shown.
    const int firstRow = std::clamp(toolRow - rowsShown / 2, 0, std::max(0, int(rows.size()) - rowsShown));
    int y = kTop;
    for (int r = firstRow; r < firstRow + rowsShown; ++r) {
        BarLayout::Row row = rows[size_t(r)];
        row.y = y;
        bar.rows.push_back(row);
        y += kPitch;
    }
    // Lines are placed in their reading order, not in the order in which they won their space.
    for (size_t i = 0; i < kFixed; ++i)
        if (fixedShown[i]) {
            bar.lines.push_back({all[i], false, y});
            y += lh;
        }
    for (size_t i = 0; i < must.size(); ++i) {
        // The message's pieces are the last messageLines of must: with 5 pieces of which 2 are the
        // message, those at 3 and 4 are marked as news.
        bar.lines.push_back({must[i], i + messageLines >= must.size() && messageShown, y});
        y += lh;
    }
    return bar;
}

// Gives an index into the palette, or -1 where there is no entry. The size comes from the last
// DrawStrip, so it describes the bar as the user sees it.
int Level_Editor::PaletteAt(int x, int y) const {
    const BarLayout bar = LayOutBar(stripWidth, stripHeight);
    for (const BarLayout::Row& row : bar.rows) {
        // Each row's band starts at its frame and is a full pitch high, so the bands meet and the
        // gap between two rows belongs to the upper one, but for its last pixel.
        if (y < row.y - 1 || y >= row.y - 1 + kPitch) continue;
        const int slot = (x - 2) / kPitch;
        // Division rounds towards zero, so x = 0 or 1 would also give slot 0; the test on x keeps
        // the left margin from picking the first entry.
        if (x < 2 || slot >= row.count) return -1;
        return row.first + slot;
    }
    return -1;
}

// Enough for one palette row and three text lines: with a single line of verdict or message, the
// file and the tool still fit.
int Level_Editor::LeastStripHeight() const { return kTop + kPitch + 3 * NDX_Font::LineHeight(); }

// Returns false and leaves the surface untouched when nothing has changed, true when it was
// redrawn. Whatever alters the bar's contents must therefore set stripChanged_, or the old picture
// stays.
bool Level_Editor::DrawStrip(NDX_Surface& strip, bool resized) {
    if (!stripChanged_ && !resized) return false;
    stripChanged_ = false;
    stripWidth = strip.Width();
    stripHeight = strip.Height();
    strip.Fill(kBarBack);
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, 0, kBarLine);
    const BarLayout bar = LayOutBar(strip.Width(), strip.Height());
    // The palette, the tool in hand framed.
    for (const BarLayout::Row& row : bar.rows)
        for (int k = 0; k < row.count; ++k) {
            const size_t i = size_t(row.first + k);
            const int x = 3 + k * kPitch, y = row.y;
            const Tool& t = palette_[i];
            if (t.tile) {
                // Empty: a dotted square, the eraser a left button can be.
                if (t.code == TILE_EMPTY) {
                    for (int d = 0; d < kCell; d += 3) {
                        strip.SetPixel(x + d, y, kBarLine);
                        strip.SetPixel(x + d, y + kCell - 1, kBarLine);
                        strip.SetPixel(x, y + d, kBarLine);
                        strip.SetPixel(x + kCell - 1, y + d, kBarLine);
                    }
                } else if (pArtSheet) {
                    const int per = std::max(1, doc_.Level().tilesPerRow);
                    // The tile's code counts cells along the art sheet row by row: with 10 to a
                    // row, code 13 is column 3 of row 1. The max above keeps a tilesPerRow of zero
                    // from dividing by zero.
                    const int sx = t.code % per * kCell, sy = t.code / per * kCell;
                    NDX_Surface::CopyRect(pArtSheet, &strip, x, y, {sx, sy, sx + kCell, sy + kCell});
                }
            } else {
                const ObjectKind* kind = FindObjectKind(t.code);
                // Limited to the cell so that the centring offset below cannot go negative: a
                // larger picture starts at the cell's corner.
                const int w = kind ? std::min(kind->frames.w, kCell) : kCell;
                const int h = kind ? std::min(kind->frames.h, kCell) : kCell;
                DrawKind(strip, kind, x + (kCell - w) / 2, y + (kCell - h) / 2);
            }
            // The tool in hand is tested first, so its frame keeps its colour while the pointer is
            // over it.
            if (int(i) == tool_) Outline(strip, x - 1, y - 1, x + kCell + 1, y + kCell + 1, kBarNews);
            else if (int(i) == stripPointer_) Outline(strip, x - 1, y - 1, x + kCell + 1, y + kCell + 1, kBarLine);
        }
    for (const BarLayout::Line& line : bar.lines)
        strip.DrawText(3, line.y, line.news ? kBarNews : kBarText, "%s", line.text.c_str());
    return true;
}

void Level_Editor::DrawPrompt(NDX_Surface& view) const {
    // The box needs both a pending question or name and a message to show; other messages appear
    // in the bar alone.
    if ((!asking_ && !naming_) || message_.empty()) return;
    const int lh = NDX_Font::LineHeight();
    std::vector<std::string> lines;
    // The 24 is the box's margin of 6 and the text's inset of 6, on both sides. The name being
    // typed goes above the message.
    if (naming_) lines = Wrapped("Save as: " + nameDraft_ + "_", view.Width() - 24);
    for (const std::string& l : Wrapped(message_, view.Width() - 24)) lines.push_back(l);
    const int boxHeight = int(lines.size()) * lh + 10;
    // Measured up from the view's bottom: in a view 240 high, two lines of 10 make a box of 30
    // with its top at 202. More lines make it grow upwards, and Clipped drops any background pixel
    // that falls outside the view.
    const int top = view.Height() - boxHeight - 8, left = 6, right = view.Width() - 6;
    for (int y = top; y < top + boxHeight; ++y)
        for (int x = left; x < right; ++x)
            if (Clipped(x, y, view)) view.SetPixel(x, y, kBarBack);
    Outline(view, left, top, right, top + boxHeight, kBarNews);
    for (size_t i = 0; i < lines.size(); ++i)
        view.DrawText(left + 6, top + 5 + int(i) * lh, kBarNews, "%s", lines[i].c_str());
}
