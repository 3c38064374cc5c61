#!/usr/bin/env bash
# Draws the pictures of the docs with the headless simulator, so that they
# come out the same on every machine and a test can draw them again and
# compare (tests/docs/pictures_current.sh):
#   DOCS_DIR/screenshot.png   the README's picture: level 1, the player on its
#                             ladder
#   DOCS_DIR/gallery/         the menu, a level's banner with its title, a
#                             death, the game-over display and one picture of
#                             every level in play (its solution script run to a
#                             frame past the banner), one overview sheet of all
#                             levels, the sounds' waveforms and spectra
#                             (mirkvault-tool soundpics), and 1x crops of a
#                             slime, a falling drop and a lift
#   DOCS_DIR/editor/          the level editor (mirkvault-tool editor-shot) for
#                             docs/editor.md: a new level, one drawn by a
#                             script with the grid and the boxes shown, the
#                             keys (F1), a shipped level with a lift's way
# Each view is enlarged 2x. Needs ImageMagick (convert, montage).
#   gallery.sh BUILD_DIR DOCS_DIR        (from the project's root)
set -euo pipefail
build=${1:?BUILD_DIR}; docs=${2:?DOCS_DIR}
tool="$build/mirkvault-tool"; data="$build/data"
[ -x "$tool" ] || { echo "no $tool" >&2; exit 2; }
out=$docs/gallery
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

png() {  # BMP -> enlarged PNG without smoothing; metadata stripped so rebuilds compare equal
  convert "$1" -filter point -resize 200% -strip "$2"
}

# Level 1 as its solution plays it to the cellar's right wall, then back left
# to the ladder and up: three keys taken, the player halfway up.
printf '110 -\n620 right\n118 left\n100 up\n' > "$work/readme.script"
"$tool" sim --data "$data" --script "$work/readme.script" --shot 935:"$work/readme.bmp" \
  "$data/levels/level1.lev" >/dev/null
png "$work/readme.bmp" "$docs/screenshot.png"

# The menu as a player's game draws it (with Replays), then "New game" with
# Return: frame 40 is the first level's banner.
printf '30 -\n1 return\n60 -\n' > "$work/menu.script"
"$tool" sim --data "$data" --with-replays --script "$work/menu.script" --shot 20:"$work/menu.bmp" --shot 70:"$work/banner.bmp" >/dev/null
png "$work/menu.bmp" "$out/menu.png"
png "$work/banner.bmp" "$out/banner.png"

# A death and the game over: level 7 played with left held walks into its slime
# four times. Frame 300 is in the pause after the first death, in a blink's shown
# half; frame 2200 shows the game-over text.
printf '110 -\n2300 left\n' > "$work/die.script"
"$tool" sim --data "$data" --script "$work/die.script" --shot 300:"$work/death.bmp" --shot 2200:"$work/game-over.bmp" \
  "$data/levels/level7.lev" >/dev/null
png "$work/death.bmp" "$out/death.png"
png "$work/game-over.bmp" "$out/game-over.png"

# The hazards and the lift as a new player first meets them, at 1x: a slime
# (level 7), a drop falling from its crack (level 11), a lift on its chains
# (level 19), each cut from a frame of play.
"$tool" sim --data "$data" --script assets/levels/level7.solution --shot 150:"$work/slime.bmp" \
  "$data/levels/level7.lev" >/dev/null
"$tool" sim --data "$data" --script assets/levels/level11.solution --shot 222:"$work/drip.bmp" \
  "$data/levels/level11.lev" >/dev/null
"$tool" sim --data "$data" --script assets/levels/level19.solution --shot 150:"$work/lift.bmp" \
  "$data/levels/level19.lev" >/dev/null
convert "$work/slime.bmp" -crop 48x32+56+40 +repage -strip "$out/crop-slime.png"
convert "$work/drip.bmp" -crop 48x40+16+24 +repage -strip "$out/crop-drip.png"
convert "$work/lift.bmp" -crop 32x48+119+18 +repage -strip "$out/crop-lift.png"

# Every sound's waveform and spectrum.
"$tool" soundpics assets/sounds "$work/sounds.bmp"
convert "$work/sounds.bmp" -strip "$out/sounds.png"

# Every level in play, 1.5 s into its solution.
for n in $(seq 1 19); do
  lev="$data/levels/level$n.lev"
  [ -f "$lev" ] || continue
  "$tool" sim --data "$data" --script "assets/levels/level$n.solution" --shot 150:"$work/level$n.bmp" "$lev" >/dev/null || true
  png "$work/level$n.bmp" "$out/level$n.png"
done
montage $(for n in $(seq 1 19); do [ -f "$work/level$n.bmp" ] && echo "$work/level$n.bmp"; done) \
  -tile 4x -geometry +4+4 -background '#202020' -strip "$out/levels.png"
# The level editor, driven by scripts of pointer moves and keys
# (src/editor/editor_script.h).
mkdir -p "$docs/editor"
"$tool" editor-shot --data "$data" "$work/new.lev" "$work/editor-new.bmp"
cat > "$work/draw.script" <<'EOF'
tool tile 2 
move 168 152
down left
move 168 216
up left
tool key
move 248 216
down left
up left
tool tile 1 
move 200 152
down left
move 248 152
up left
tool lift
move 56 216
down left
move 56 104
up left
tool enemy
move 232 136
down left
up left
key F2
text The First Try
key Return
key G
key B
tool drip
move 150 120
EOF
"$tool" editor-shot --data "$data" --script "$work/draw.script" "$work/drawn.lev" "$work/editor-drawn.bmp"
printf 'key F1\n' > "$work/help.script"
"$tool" editor-shot --data "$data" --script "$work/help.script" "$work/help.lev" "$work/editor-help.bmp"
printf 'tool lift\nmove 158 215\n' > "$work/lift.script"
"$tool" editor-shot --data "$data" --script "$work/lift.script" "$data/levels/level12.lev" "$work/editor-level12.bmp"
# The verdict: a ledge whose drop has no way back, so the key left on the
# ledge is lost there (the audit's dead ends in red), and the solver's way (C).
cat > "$work/ledge.txt" <<'EOF'
title The Ledge
map
####################
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#############......#
#..................#
#..................#
#..................#
#..................#
####################
end

player x=100 y=129
key x=20 y=132
key x=280 y=212
EOF
"$tool" compile "$work/ledge.txt" "$work/ledge.lev" >/dev/null
printf 'verdict\nkey C\nmove 296 40\n' > "$work/verdict.script"
"$tool" editor-shot --data "$data" --script "$work/verdict.script" "$work/ledge.lev" "$work/editor-verdict.bmp"
"$tool" editor-shot --data "$data" --script "$work/verdict.script" "$data/levels/level19.lev" "$work/editor-route19.bmp"
# Ctrl+O: the levels of the file's folder, the next one lit.
printf 'key Ctrl+O\nkey Down\n' > "$work/open.script"
"$tool" editor-shot --data "$data" --script "$work/open.script" "$data/levels/level12.lev" "$work/editor-open.bmp"
for shot in editor-new editor-drawn editor-help editor-level12 editor-verdict editor-route19 editor-open; do
  png "$work/$shot.bmp" "$docs/editor/$shot.png"
done
echo "pictures in $docs/screenshot.png, $out and $docs/editor"
