#pragma once
// The ghost's look: the player's own frames, made once from its picture on
// the art sheet as the ghost first needs them, pale and cold in colour, its
// outline whole and every other pixel inside it left out in a checkerboard,
// so that it reads as a see-through figure (its shape kept even at the
// view's own size), never as a second player. Drawn as the player is
// drawn (NDX_FrameList::DrawFrameKeyed): the pixels left out are black,
// which that copy skips, so the level shows through them.
#include "ndx_sprite.h"
#include "ndx_surface.h"
#include "object_kinds.h"

// A pixel of the player's picture in the ghost's colours: its brightness on
// a pale blue, never black (black is what the keyed copy leaves out); black
// stays black.
NDX_Color GhostColor(NDX_Color color);

// Whether the ghost keeps the figure's pixel (x, y) of a frame: all of its
// outline (a pixel beside the background or the frame's edge), and inside
// it one in two, as on a checkerboard.
inline bool GhostKeeps(int x, int y, bool outline) { return outline || ((x + y) & 1) == 0; }

// Makes `picture` from the frames `f` of `sheet` in the ghost's look, and
// cuts `frames` from it as the player's are cut from the sheet, so that a
// frame number means the same figure in both. False (nothing made) when
// the frames do not lie on the sheet.
bool MakeGhostFrames(const NDX_Surface& sheet, const ObjectFrames& f, NDX_Surface* picture, NDX_FrameList* frames);
