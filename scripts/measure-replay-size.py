#!/usr/bin/env python3
# What a replay costs a minute of window play: the nineteen solutions played
# at the frame times a window's clock reads (below), recorded with
# `mirkvault-tool record --window-clock` as the window records them (its
# timer in whole steps of 1/65536 s), and again with the readings handed to
# the game to the nanosecond, for comparison.
#
# Each solution (written for 10 ms frames) is played as a timeline: a frame
# of the clock below holds the keys the solution holds at that moment, so a
# run keeps its keys for as long as the solution does, whatever the frame
# rate. The clocks, drawn from a fixed seed:
#   vsync-60   a 59.95 Hz display: each frame read at its refresh plus the
#              loop's wake-up latency (0.1 ms + about 0.15 ms, one frame in
#              100 late by 2-6 ms), one refresh in 300 missed; nanoseconds
#   vsync-144  the same at 143.98 Hz
#   sleep-8    the native loop as it is: 8 ms of sleep, 0.3 ms of work, each
#              reading late by its own 0.05-0.3 ms (no refresh to keep to)
#   page-60    a browser at 60 Hz whose clock is read to 0.1 ms
#
# With --keep DIR it writes the window clock's runs every later build must verify
# (tests/fixtures/replays/v2-*.mvr): the nineteen at vsync-144, level 19 at
# the other clocks, level 5 as read (frame times that are not on the grid),
# and a run of random keys, pointer moves and clicks on level 12.
#
#   usage: scripts/measure-replay-size.py [--keep DIR] [BUILD_DIR]
import os
import random
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = sys.argv[1:]
keep = None
if args[:1] == ['--keep']:
    keep = os.path.abspath(args[1])
    args = args[2:]
build = os.path.abspath(args[0] if args else os.path.join(root, 'build'))
tool = os.path.join(build, 'mirkvault-tool')
data = os.path.join(build, 'data')


def timeline(path):
    """The solution as (seconds, keys) stretches at its 10 ms frames."""
    out = []
    for line in open(path):
        line = line.split('#')[0].split()
        if not line:
            continue
        out.append((int(line[0]) * 0.01, line[1] if len(line) > 1 else '-'))
    return out


def vsync(hz, rng):
    period = 1 / hz
    vblank, last = 0.0, 0.0
    while True:
        vblank += period * (2 if rng.random() < 1 / 300 else 1)
        late = 0.0001 + rng.expovariate(1 / 0.00015)
        if rng.random() < 0.01:
            late += rng.uniform(0.002, 0.006)
        t = round(vblank + late, 9)
        yield t - last
        last = t


def sleep_loop(rng):
    while True:
        yield round(0.008 + 0.0003 + rng.uniform(0.00005, 0.0003), 9)


def page(hz, rng):
    period = 1 / hz
    vblank, last = 0.0, 0.0
    while True:
        vblank += period
        t = round(vblank + rng.uniform(0, 0.0004), 4)
        yield t - last
        last = t


CLOCKS = {
    'vsync-60': lambda rng: vsync(59.95, rng),
    'vsync-144': lambda rng: vsync(143.98, rng),
    'sleep-8': sleep_loop,
    'page-60': lambda rng: page(60, rng),
}


def frames_of(stretches, clock):
    """One script line a frame: the keys held at the frame's time."""
    lines, t, i, end = [], 0.0, 0, stretches[0][0]
    total = sum(s for s, _ in stretches)
    while t < total + 1:
        dt = next(clock)
        while i < len(stretches) - 1 and t >= end:
            i += 1
            end += stretches[i][0]
        lines.append('1 %s dt=%.17g' % (stretches[i][1] if t < total else '-', dt))
        t += dt
    return '\n'.join(lines) + '\n'


def random_frames(clock, rng, seconds):
    """Random keys, pointer moves and clicks, held 1 to 40 frames each."""
    lines, t = [], 0.0
    while t < seconds:
        keys = '+'.join(k for k in ('left', 'right', 'up', 'down') if rng.random() < 1 / 3) or '-'
        extra = ''
        if rng.random() < 0.25:
            extra = ' mouse=%d,%d' % (rng.randrange(320), rng.randrange(240)) + (' button' if rng.random() < 0.5 else '')
        for _ in range(rng.randrange(1, 41)):
            dt = next(clock)
            lines.append('1 %s dt=%.17g%s' % (keys, dt, extra))
            t += dt
    return '\n'.join(lines) + '\n'


def record(script, level, out, window_clock):
    args = [tool, 'record', '--data', data, '--script', script, level, out]
    if window_clock:
        args.insert(2, '--window-clock')
    said = subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True).stdout
    verify = subprocess.run([tool, 'verify', '--data', data, out], stdout=subprocess.PIPE, text=True)
    if verify.returncode != 0:
        sys.exit('does not verify: ' + out + '\n' + verify.stdout)
    # "..., N bytes, S s of frames, ..."
    words = said.replace(',', ' ').split()
    return os.path.getsize(out), float(words[words.index('of') - 2]), said


def main():
    if not os.path.exists(tool):
        sys.exit('build the game first (%s)' % tool)
    os.environ.setdefault('SDL_VIDEODRIVER', 'dummy')
    os.environ.setdefault('SDL_AUDIODRIVER', 'none')
    print('%-10s %8s %9s %12s %12s %12s' % ('clock', 'frames', 'play (s)', 'window B', 'B a minute', 'ns B/min'))
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in CLOCKS.items():
            rng = random.Random(20270102)
            frames = window_bytes = raw_bytes = 0
            seconds = 0.0
            worst = 0.0
            for n in range(1, 20):
                stretches = timeline(os.path.join(root, 'assets/levels/level%d.solution' % n))
                text = frames_of(stretches, make(rng))
                script = os.path.join(tmp, 'l%d.script' % n)
                open(script, 'w').write(text)
                level = os.path.join(data, 'levels/level%d.lev' % n)
                size, secs, said = record(script, level, os.path.join(tmp, 'p.mvr'), True)
                raw, _, _ = record(script, level, os.path.join(tmp, 'r.mvr'), False)
                frames += int(said.split(' after ')[1].split()[0])
                window_bytes += size
                raw_bytes += raw
                seconds += secs
                if secs > 20:
                    worst = max(worst, size * 60 / secs)
                if keep and (name == 'vsync-144' or n == 19):
                    kept = 'v2-level%d.mvr' % n if name == 'vsync-144' else 'v2-level%d-%s.mvr' % (n, name)
                    shutil.copy(os.path.join(tmp, 'p.mvr'), os.path.join(keep, kept))
                if keep and name == 'vsync-60' and n == 5:
                    shutil.copy(os.path.join(tmp, 'r.mvr'), os.path.join(keep, 'v2-level5-as-read.mvr'))
            print('%-10s %8d %9.1f %12d %12.0f %12.0f   (worst run over 20 s: %.0f B/min)' %
                  (name, frames, seconds, window_bytes, window_bytes * 60 / seconds, raw_bytes * 60 / seconds, worst))

        if keep:
            rng = random.Random(12)
            script = os.path.join(tmp, 'random.script')
            open(script, 'w').write(random_frames(vsync(59.95, rng), rng, 60))
            size, secs, said = record(script, os.path.join(data, 'levels/level12.lev'),
                                      os.path.join(keep, 'v2-random-level12.mvr'), True)
            print('random keys, pointer and clicks on level 12 (vsync-60): ' + said.strip())


main()
