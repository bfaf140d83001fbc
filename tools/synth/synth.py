#!/usr/bin/env python3
"""The game's sound effects and music, rendered from a few parameters each.

    python3 tools/synth/synth.py [OUT_DIR]      (default: res/)

Writes OUT_DIR/ogg/<effect>.ogg for every effect of the sound table and
OUT_DIR/music/<track>.ogg for the music tracks, through a WAV file and
oggenc (Debian vorbis-tools). Everything is drawn here from oscillators,
noise and envelopes; the output is the same on every run.

An effect is a list of layers; a layer is one voice:
    wave    "sine" | "square" | "saw" | "tri" | "noise"
    f0, f1  start and end pitch in Hz (an exponential sweep)
    dur     seconds; at  start in seconds
    a, d    attack and decay shape (attack seconds; decay power)
    vol     loudness 0..1; lp  low-pass amount 0..1 (1 = none)
    vib     vibrato (Hz, depth as a pitch ratio)
A track is a tempo, a key, a chord loop, a bass pattern, a melody seed and a
drum pattern; tracks loop seamlessly (their length is whole bars).
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def osc(wave_, phase, rnd):
    if wave_ == "sine":
        return math.sin(2 * math.pi * phase)
    if wave_ == "square":
        return 1.0 if (phase % 1.0) < 0.5 else -1.0
    if wave_ == "saw":
        return 2.0 * (phase % 1.0) - 1.0
    if wave_ == "tri":
        p = phase % 1.0
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    return rnd.uniform(-1, 1)


def render_layer(buf, layer, rnd):
    wave_ = layer.get("wave", "sine")
    f0 = layer.get("f0", 440.0)
    f1 = layer.get("f1", f0)
    dur = layer["dur"]
    at = layer.get("at", 0.0)
    attack = max(layer.get("a", 0.005), 1e-4)
    power = layer.get("d", 1.5)
    vol = layer.get("vol", 0.5)
    lp = layer.get("lp", 1.0)
    vib_hz, vib_depth = layer.get("vib", (0.0, 0.0))
    start = int(at * RATE)
    n = int(dur * RATE)
    if start + n > len(buf):
        buf.extend([0.0] * (start + n - len(buf)))
    phase, y = 0.0, 0.0
    held = 0.0
    for i in range(n):
        t = i / RATE
        k = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** k
        if vib_hz:
            f *= 1 + vib_depth * math.sin(2 * math.pi * vib_hz * t)
        phase += f / RATE
        if wave_ == "noise":
            # Noise held for a period of the pitch: low pitches rumble.
            if int(phase) != int(phase - f / RATE) or i == 0:
                held = rnd.uniform(-1, 1)
            s = held
        else:
            s = osc(wave_, phase, rnd)
        env = min(1.0, t / attack) * (1 - k) ** power
        y += lp * (s - y)
        buf[start + i] += y * env * vol


def render_effect(layers, seed_):
    rnd = random.Random(seed_)
    buf = []
    for layer in layers:
        render_layer(buf, layer, rnd)
    buf.extend([0.0] * int(0.02 * RATE))
    return buf


def L(wave_, f0, f1, dur, vol=0.5, at=0.0, a=0.005, d=1.5, lp=1.0, vib=(0.0, 0.0)):
    return dict(wave=wave_, f0=f0, f1=f1, dur=dur, vol=vol, at=at, a=a, d=d, lp=lp, vib=vib)


def boom(at=0.0, size=1.0, vol=0.8):
    return [L("noise", 900 * size, 80, 0.6 * size, vol, at, d=2.2, lp=0.35),
            L("sine", 120, 40, 0.5 * size, vol, at, d=1.8)]


def arpeggio(notes, step, wave_="square", vol=0.3, at=0.0, dur=None, lp=0.5):
    return [L(wave_, n, n, dur or step * 1.6, vol, at + i * step, d=1.2, lp=lp) for i, n in enumerate(notes)]


def laugh(base, n=4, at=0.0, vol=0.4):
    return [L("saw", base * (1.1 if i % 2 else 1.0), base * 0.9, 0.13, vol, at + i * 0.16, a=0.02, d=1.0, lp=0.25,
              vib=(30, 0.03)) for i in range(n)]


EFFECTS = {
    "pickupbubble": arpeggio([660, 880, 1320], 0.05, "sine", 0.45),
    "dynamite": boom(0, 1.3, 0.9) + [L("noise", 4000, 1500, 0.25, 0.3, 0, d=1.0, lp=0.8)],
    "kuolonew": [L("square", 520, 110, 0.7, 0.35, d=1.0, lp=0.4, vib=(9, 0.04))],
    "thud_pahvi": [L("noise", 400, 120, 0.18, 0.6, d=2.0, lp=0.3), L("sine", 160, 70, 0.15, 0.5)],
    "firework2": [L("noise", 2000, 3000, 0.25, 0.2, a=0.2, d=0.5, lp=0.6)] + boom(0.25, 0.6, 0.6) +
                 [L("noise", 6000, 6000, 0.5, 0.15, 0.3, d=1.5, lp=0.9)],
    "teleport": [L("sine", 300, 1800, 0.45, 0.35, vib=(25, 0.08)), L("tri", 600, 2400, 0.45, 0.2)],
    "klirr": [L("tri", 2500, 2400, 0.3, 0.3, d=3.0), L("tri", 3300, 3100, 0.25, 0.25, 0.04, d=3.0),
              L("noise", 5000, 5000, 0.12, 0.25, d=2.0, lp=0.9)],
    "curse": [L("saw", 300, 150, 0.8, 0.3, a=0.05, d=0.8, lp=0.2, vib=(6, 0.06)),
              L("saw", 318, 159, 0.8, 0.25, a=0.05, d=0.8, lp=0.2)],
    "shield": [L("sine", 400, 900, 0.5, 0.35, a=0.05, d=1.0, vib=(12, 0.02)), L("tri", 800, 1800, 0.5, 0.15)],
    "buysuccess": arpeggio([523, 659, 784, 1047], 0.07, "square", 0.3),
    "gamefound": arpeggio([392, 523, 659, 784, 1047], 0.09, "tri", 0.45, lp=0.8),
    "rouskis": [L("noise", 1500, 300, 0.25, 0.5, d=1.2, lp=0.5), L("noise", 800, 200, 0.2, 0.4, 0.08, lp=0.4)],
    "bosslaughter": laugh(110, 6, vol=0.5),
    "flamethrower": [L("noise", 700, 900, 1.0, 0.45, a=0.08, d=0.6, lp=0.25)],
    "orcfoundplayer": [L("saw", 140, 90, 0.5, 0.45, a=0.03, d=1.0, lp=0.2, vib=(14, 0.05))],
    "portalactivated": [L("sine", 200, 800, 0.9, 0.3, a=0.1, d=0.8, vib=(5, 0.05)),
                        L("sine", 300, 1200, 0.9, 0.2, a=0.1, d=0.8)],
    "lever": [L("noise", 1200, 800, 0.08, 0.5, d=2.0, lp=0.6), L("square", 300, 200, 0.08, 0.25, 0.09, lp=0.4)],
    "levelcompleted": arpeggio([523, 659, 784, 1047, 784, 1047], 0.11, "square", 0.3, lp=0.6),
    "orchit": [L("noise", 600, 200, 0.15, 0.5, d=1.5, lp=0.4), L("saw", 180, 120, 0.25, 0.35, 0.03, lp=0.3)],
    "skeletonfoundplayer": [L("tri", 900, 700, 0.06, 0.4, i * 0.08, d=1.0) for i in range(5)],
    "animalhit": [L("square", 900, 500, 0.18, 0.3, d=1.0, lp=0.5)],
    "animalfoundplayer": [L("square", 600, 900, 0.12, 0.3, lp=0.5), L("square", 700, 1100, 0.12, 0.3, 0.14, lp=0.5)],
    "boxbreak": [L("noise", 1800, 400, 0.3, 0.55, d=1.6, lp=0.5), L("noise", 900, 300, 0.12, 0.4, 0.06, lp=0.4)],
    "bossportalactive": [L("saw", 80, 160, 1.2, 0.35, a=0.2, d=0.7, lp=0.15, vib=(4, 0.05)),
                         L("sine", 160, 320, 1.2, 0.25, a=0.2)],
    "levercrack": [L("noise", 3000, 1000, 0.12, 0.5, d=2.5, lp=0.8), L("noise", 600, 200, 0.2, 0.3, 0.05, lp=0.4)],
    "ghosthit": [L("sine", 800, 300, 0.5, 0.35, a=0.02, d=1.0, vib=(18, 0.06))],
    "dragonroar": [L("saw", 90, 60, 1.3, 0.45, a=0.15, d=0.7, lp=0.18, vib=(11, 0.08)),
                   L("noise", 500, 300, 1.3, 0.3, a=0.15, d=0.7, lp=0.2)],
    "dragonhit": boom(0, 0.7, 0.6) + [L("saw", 120, 70, 0.4, 0.3, 0.05, lp=0.2)],
    "drag": [L("noise", 300, 320, 0.4, 0.3, a=0.05, d=0.5, lp=0.15)],
    "dragstart": [L("noise", 500, 250, 0.2, 0.35, d=1.2, lp=0.3)],
    "heittopommi_maahan": [L("sine", 200, 80, 0.2, 0.6, d=2.0), L("noise", 500, 150, 0.15, 0.4, lp=0.3)],
    "heittopommi_heitto": [L("noise", 1500, 3500, 0.3, 0.3, a=0.1, d=0.8, lp=0.4)],
    "heittopommi_stunnaa": [L("square", 1200 + 300 * (i % 2), 1200 + 300 * (i % 2), 0.07, 0.25, i * 0.07, lp=0.6)
                            for i in range(6)],
    "piip": [L("sine", 1760, 1760, 0.12, 0.4, d=0.8)],
    "slime_explosion": [L("sine", 300, 60, 0.4, 0.5, d=1.5, vib=(20, 0.1)), L("noise", 700, 200, 0.3, 0.3, lp=0.25)],
    "cyborg_thud": [L("sine", 90, 40, 0.35, 0.7, d=2.0), L("noise", 2500, 800, 0.1, 0.3, lp=0.7)],
    "cyborg_target": [L("square", 1000, 1000, 0.08, 0.25, i * 0.12, lp=0.6) for i in range(3)] +
                     [L("square", 1500, 1500, 0.2, 0.25, 0.36, lp=0.6)],
    "knight_target": [L("tri", 2200, 2100, 0.5, 0.3, d=2.5), L("noise", 6000, 5000, 0.1, 0.2, lp=0.9)],
    "queenlaugh": laugh(330, 5, vol=0.35),
}


# --- music ---------------------------------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


TRACKS = {
    # name: tempo, root (semitones from A4), mode intervals, chord roots (scale degrees), bars, melody seed,
    # drum pattern (16 steps: k kick, s snare, h hat), lead wave, loudness
    "SapperpalsTheme2": (132, -9, [0, 2, 4, 5, 7, 9, 11], [0, 5, 3, 4], 8, 11, "k.h.s.h.k.k.s.h.", "square", 1.0),
    "World1": (118, -7, [0, 2, 4, 5, 7, 9, 11], [0, 3, 4, 0], 8, 21, "k.h.s.hhk.h.s.h.", "tri", 1.0),
    "World2": (104, -4, [0, 2, 3, 5, 7, 8, 10], [0, 5, 6, 4], 8, 33, "k...s..hk.k.s...", "tri", 1.0),
    "World3": (124, -2, [0, 2, 3, 5, 7, 8, 10], [0, 3, 4, 4], 8, 47, "k.hks.h.k.hks.hh", "saw", 0.8),
    "SapperpalsMedieval": (96, -5, [0, 2, 3, 5, 7, 9, 10], [0, 6, 5, 4], 8, 55, "k..hs..hk..hs.h.", "tri", 1.0),
    "Bossbattle": (150, -11, [0, 1, 3, 5, 7, 8, 10], [0, 1, 0, 6], 8, 67, "kkhsk.hskkhsk.ss", "saw", 0.8),
    "levelcomplete": (140, -9, [0, 2, 4, 5, 7, 9, 11], [0, 4, 0], 3, 71, "k.h.s.h.k.h.s.h.", "square", 1.0),
    "levelfail": (90, -9, [0, 2, 3, 5, 7, 8, 10], [0, 5, 4], 3, 83, "k.......s.......", "tri", 1.0),
}


def degree(scale, d):
    octave, idx = divmod(d, len(scale))
    return scale[idx] + 12 * octave


def render_track(name):
    tempo, root, scale, chords, bars, mseed, drums, lead, loud = TRACKS[name]
    rnd = random.Random(mseed)
    step = 60.0 / tempo / 4  # sixteenth notes
    total_steps = 16 * bars
    n = int(total_steps * step * RATE)
    buf = [0.0] * n
    layers = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        t0 = bar * 16 * step
        # bass: root and fifth on eighths
        for k in range(8):
            d = chord + (4 if k % 4 == 2 else 0)
            layers.append(L("tri", hz(root - 24 + degree(scale, d)), hz(root - 24 + degree(scale, d)), step * 1.8,
                            0.32, t0 + k * 2 * step, a=0.01, d=1.0, lp=0.5))
        # pad: the chord held softly
        for d in (0, 2, 4):
            f = hz(root - 12 + degree(scale, chord + d))
            layers.append(L("saw", f, f, 16 * step, 0.05, t0, a=0.3, d=0.3, lp=0.06))
        # melody: chord tones and passing notes, one phrase per two bars
        if name not in ("levelfail",):
            k = 0
            while k < 16:
                length = rnd.choice([1, 2, 2, 2, 4]) if k % 4 == 0 else rnd.choice([1, 2])
                if rnd.random() < 0.8:
                    d = chord + rnd.choice([0, 2, 4, 4, 7, 1, 3])
                    f = hz(root + degree(scale, d))
                    layers.append(L(lead, f, f, step * length * 0.95, 0.13 * loud, t0 + k * step, a=0.01, d=1.2,
                                    lp=0.35, vib=(5, 0.004)))
                k += length
        else:
            for k, d in enumerate((4, 3, 2)):
                f = hz(root + degree(scale, chord + d))
                layers.append(L(lead, f, f * 0.97, step * 5, 0.16, t0 + k * 5 * step, a=0.02, d=1.0, lp=0.3))
        # drums
        for k, hit in enumerate(drums):
            t = t0 + k * step
            if hit == "k":
                layers.append(L("sine", 150, 45, 0.16, 0.55, t, d=2.0))
            elif hit == "s":
                layers.append(L("noise", 3000, 1800, 0.14, 0.22, t, d=2.2, lp=0.6))
            elif hit == "h":
                layers.append(L("noise", 8000, 8000, 0.04, 0.08, t, d=2.0, lp=0.95))
    rnd2 = random.Random(mseed + 1)
    for layer in layers:
        render_layer(buf, layer, rnd2)
    # A seamless loop: what rang past the end comes back at the start.
    tail = buf[n:]
    buf = buf[:n]
    for i, s in enumerate(tail[:n]):
        buf[i] += s
    return buf


def write_ogg(samples, out, quality):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = 0.89 / peak if peak > 0.89 else 1.0
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as tmp:
        wav = tmp.name
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", out, wav], check=True)
    os.unlink(wav)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
    only = argv[2] if len(argv) > 2 else None
    for i, (name, layers) in enumerate(sorted(EFFECTS.items())):
        if only and only != name:
            continue
        write_ogg(render_effect(layers, i + 1), os.path.join(root, "ogg", name + ".ogg"), 3)
    for name in sorted(TRACKS):
        if only and only != name:
            continue
        write_ogg(render_track(name), os.path.join(root, "music", name + ".ogg"), 1)
    print(f"{len(EFFECTS)} effects and {len(TRACKS)} tracks written under {root}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
