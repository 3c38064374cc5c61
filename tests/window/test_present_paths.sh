#!/usr/bin/env bash
# Both ways to the screen show the same picture: the window's framebuffer
# (chosen by itself here, as Xvfb has no GPU) and the accelerated renderer
# (OpenGL in software under Xvfb), each forced with MIRKVAULT_PRESENT.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
shoot() {  # shoot NAME [MIRKVAULT_PRESENT]: the menu with the pointer on "New game"
    local name=$1
    if [ -n "${2:-}" ]; then export MIRKVAULT_PRESENT=$2; else unset MIRKVAULT_PRESENT; fi
    "$GAME" 2>"$OUT/present-$name.err" &
    local pid=$!
    local id
    id=$(wait_window "             -= Mirkvault =-")
    xdotool mousemove --window "$id" 300 196
    # The picture once it has settled: two shots in a row alike and not
    # black (a renderer drawn by the CPU can take a while to show anything).
    local shot=$OUT/present-$name.png last=$OUT/present-$name-last.png settled=""
    for _ in $(seq 40); do
        sleep 0.5
        import -window "$id" "$shot"
        if [ -f "$last" ] && awk -v b="$(brightness "$shot")" 'BEGIN { exit !(b > 0.01) }' &&
            [ "$(compare -metric AE "$shot" "$last" null: 2>&1 || true)" = "0" ]; then
            settled=1
            break
        fi
        cp "$shot" "$last"
    done
    [ -n "$settled" ] || fail "$name: the picture never settled"
    xdotool key Escape
    wait_exit $pid 10
    [ "$EXIT_STATUS" = "0" ] || fail "$name: exit status $EXIT_STATUS"
}
shoot default
grep -q "framebuffer" "$OUT/present-default.err" || fail "without a GPU the framebuffer was not chosen: $(cat "$OUT/present-default.err")"
shoot framebuffer framebuffer
shoot renderer renderer
grep -q "renderer" "$OUT/present-renderer.err" || fail "the renderer was not used when asked for"
b=$(brightness "$OUT/present-framebuffer.png")
awk -v b="$b" 'BEGIN { exit !(b > 0.01) }' || fail "the framebuffer picture is black (brightness $b)"
for other in default renderer; do
    differ=$(compare -metric AE "$OUT/present-framebuffer.png" "$OUT/present-$other.png" null: 2>&1 || true)
    [ "${differ%%.*}" = "0" ] || fail "framebuffer and $other pictures differ in $differ pixels"
done
echo "ok: the framebuffer and the renderer show the same picture"
