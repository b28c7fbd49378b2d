#!/usr/bin/env python3
"""Writes the game's sound clips (short effects and two music loops) into data/audio.

Every clip is synthesised from a fixed recipe, so running this again reproduces the committed
files byte for byte:  python3 tools/gen_audio/gen_audio.py [--out data/audio]
Mono, 16-bit PCM, 22050 Hz. Looping clips are built to join seamlessly (every voice is silent or
periodic at the loop point).
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def env_adsr(n, attack, decay, sustain, release):
    """Per-sample gain; times in seconds, release taken from the end."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            g = i / max(1, a)
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * (i - a) / max(1, d)
        else:
            g = sustain
        if i >= n - r:
            g *= max(0.0, (n - i) / max(1, r))
        out.append(g)
    return out


def osc(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "tri":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    raise ValueError(kind)


def tone(freq, seconds, kind="sine", gain=0.5, attack=0.005, decay=0.05, sustain=0.7,
         release=0.05, slide=0.0, vibrato=0.0):
    """One note; `slide` is the frequency change per second (Hz/s)."""
    n = int(round(seconds * RATE))
    env = env_adsr(n, attack, decay, sustain, release)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * t
        if vibrato:
            f *= 1.0 + 0.01 * math.sin(2 * math.pi * vibrato * t)
        phase += max(1.0, f) / RATE
        out.append(gain * env[i] * osc(kind, phase))
    return out


def noise(seconds, gain=0.5, attack=0.002, release=0.2, smooth=0.0, seed=1):
    """Filtered white noise; `smooth` in [0, 1) darkens it (one-pole low-pass)."""
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    env = env_adsr(n, attack, 0.0, 1.0, release)
    out, y = [], 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        y = smooth * y + (1 - smooth) * x
        out.append(gain * env[i] * y)
    return out


def mix_into(dst, src, at_seconds=0.0):
    start = int(round(at_seconds * RATE))
    need = start + len(src)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v
    return dst


def mix_wrapped(dst, src, at_seconds):
    """Adds src into a loop buffer, wrapping past its end (seamless loops)."""
    start = int(round(at_seconds * RATE))
    for i, v in enumerate(src):
        dst[(start + i) % len(dst)] += v


def note(name):
    """'A4' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


# ---- effects ---------------------------------------------------------------------------------

def fx_click():
    return tone(1800, 0.05, "square", 0.25, 0.001, 0.02, 0.2, 0.02) + silence(0.01)


def fx_tap():
    return tone(1200, 0.06, "tri", 0.45, 0.001, 0.03, 0.3, 0.03)


def fx_win():
    out = []
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(out, tone(note(n), 0.35 if i < 3 else 0.8, "square", 0.16, 0.005, 0.1, 0.6, 0.2), i * 0.12)
        mix_into(out, tone(note(n) / 2, 0.35 if i < 3 else 0.8, "tri", 0.2, 0.005, 0.1, 0.6, 0.2), i * 0.12)
    return out


def fx_coins(seed=3, count=7, span=0.6):
    rng = random.Random(seed)
    out = []
    for i in range(count):
        f = rng.choice([note("B5"), note("E6"), note("G#6"), note("B6")])
        mix_into(out, tone(f, 0.12, "square", 0.12, 0.001, 0.03, 0.4, 0.06), i * span / count)
        mix_into(out, tone(f * 1.5, 0.12, "sine", 0.1, 0.001, 0.03, 0.4, 0.06), i * span / count + 0.04)
    return out


def fx_unlock():
    out = []
    for n in ["C5", "E5", "G5"]:
        mix_into(out, tone(note(n), 0.9, "tri", 0.22, 0.01, 0.2, 0.5, 0.4, vibrato=5))
    mix_into(out, tone(note("C6"), 0.6, "square", 0.08, 0.01, 0.2, 0.4, 0.3), 0.15)
    return out


def fx_upgrade():
    return tone(400, 0.45, "square", 0.16, 0.005, 0.1, 0.7, 0.12, slide=1800)


def fx_form_change():
    out = noise(0.3, 0.25, 0.01, 0.2, smooth=0.6, seed=5)
    mix_into(out, tone(300, 0.25, "sine", 0.35, 0.002, 0.05, 0.6, 0.15, slide=1600))
    return out


def fx_building():
    out = []
    for i, n in enumerate(["G5", "C6", "E6", "G6"]):
        mix_into(out, tone(note(n), 0.7, "sine", 0.25, 0.002, 0.3, 0.3, 0.35), i * 0.09)
    return out


def fx_rewarded_enter():
    return tone(note("E6"), 0.1, "sine", 0.35, 0.002, 0.03, 0.6, 0.04) + \
        tone(note("A6"), 0.16, "sine", 0.35, 0.002, 0.05, 0.6, 0.08)


def fx_skeets():
    out = []
    for i in range(6):
        mix_into(out, tone(note("C6") * 2 ** (i / 6), 0.18, "tri", 0.2, 0.002, 0.05, 0.5, 0.1), i * 0.07)
    return out


def fx_break(seed, smooth, length):
    out = noise(length, 0.6, 0.001, length * 0.8, smooth=smooth, seed=seed)
    mix_into(out, tone(90, length * 0.6, "sine", 0.5, 0.001, 0.05, 0.5, length * 0.4, slide=-80))
    return out


def fx_shift():
    out = noise(0.35, 0.3, 0.05, 0.25, smooth=0.8, seed=9)
    mix_into(out, tone(200, 0.3, "tri", 0.3, 0.01, 0.05, 0.6, 0.2, slide=900))
    return out


# ---- loops (exact lengths, seamless) -----------------------------------------------------------

def loop_counting():
    out = silence(0.4)
    for i in range(4):
        mix_wrapped(out, tone(2400 if i % 2 == 0 else 2000, 0.03, "square", 0.18, 0.001, 0.01, 0.3, 0.015), i * 0.1)
    return out


def loop_fill():
    # A shimmer whose partials all complete whole cycles in one second.
    n = RATE
    out = []
    for i in range(n):
        t = i / RATE
        wob = 0.5 + 0.5 * math.sin(2 * math.pi * 4 * t)
        v = 0.18 * math.sin(2 * math.pi * 660 * t) + 0.12 * math.sin(2 * math.pi * 990 * t) * wob
        out.append(v)
    return out


def loop_reveal():
    n = RATE
    out = []
    for i in range(n):
        t = i / RATE
        a = 0.5 + 0.5 * math.sin(2 * math.pi * 2 * t)
        out.append(0.16 * a * math.sin(2 * math.pi * 880 * t) + 0.1 * math.sin(2 * math.pi * 1320 * t))
    return out


def loop_engine():
    n = RATE // 2
    out = []
    for i in range(n):
        t = i / RATE
        # 60 Hz and harmonics: whole cycles in half a second.
        v = 0.3 * osc("saw", 60 * t) + 0.15 * osc("square", 120 * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 8 * t))
        out.append(0.6 * v)
    return out


def song(bpm, bars, chords, melody, bass_kind, lead_kind, drums, seed):
    beat = 60.0 / bpm
    length = bars * 4 * beat
    out = silence(length)
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        root = note(chord[0])
        for b in range(4):  # bass on every beat, octave jump on the off-beat
            mix_wrapped(out, tone(root / 2, beat * 0.45, bass_kind, 0.22, 0.005, 0.05, 0.7, 0.05), t0 + b * beat)
            mix_wrapped(out, tone(root, beat * 0.4, bass_kind, 0.12, 0.005, 0.05, 0.6, 0.05), t0 + b * beat + beat / 2)
        for n in chord:  # pad
            mix_wrapped(out, tone(note(n), 4 * beat * 0.95, "tri", 0.05, 0.08, 0.3, 0.7, 0.3), t0)
    step = beat / 2
    for i, n in enumerate(melody):
        if n:
            mix_wrapped(out, tone(note(n), step * 0.9, lead_kind, 0.11, 0.005, 0.05, 0.6, 0.06, vibrato=6), i * step)
    if drums:
        rng_seed = seed
        for b in range(bars * 4):
            t = b * beat
            mix_wrapped(out, tone(110, 0.12, "sine", 0.45, 0.001, 0.05, 0.3, 0.06, slide=-500), t)  # kick
            mix_wrapped(out, noise(0.04, 0.12, 0.001, 0.03, smooth=0.1, seed=rng_seed + b), t + beat / 2)  # hat
            if b % 2 == 1:
                mix_wrapped(out, noise(0.12, 0.22, 0.001, 0.1, smooth=0.4, seed=rng_seed + 100 + b), t)  # snare
    return out


def music_race():
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    melody = ("E5 G5 C6 G5 E5 G5 A5 G5 " "E5 C5 E5 A5 C6 A5 E5 C5 "
              "F5 A5 C6 A5 F5 A5 C6 D6 " "D6 B5 G5 B5 D6 B5 G5 - "
              "E5 G5 C6 G5 E5 G5 A5 G5 " "A5 C6 E6 C6 A5 E5 C5 E5 "
              "F5 A5 C6 F6 E6 C6 A5 F5 " "G5 B5 D6 B5 G5 D5 G5 -").split()
    melody = [None if m == "-" else m for m in melody]
    return song(132, 8, chords, melody, "square", "square", True, seed=21)


def music_meta():
    chords = [["F3", "A3", "C4"], ["D3", "F3", "A3"], ["Bb3", "D4", "F4"], ["C4", "E4", "G4"]]
    melody = ("A4 - C5 - F5 - E5 C5 " "D5 - F5 - A5 - G5 F5 "
              "F5 - D5 - Bb4 - D5 F5 " "E5 - G5 - C5 - - -").split()
    melody = [None if m == "-" else m for m in melody]
    return song(96, 4, chords, melody, "tri", "sine", True, seed=42)


CLIPS = {
    "win": fx_win,
    "click": fx_click,
    "reward_coins": lambda: fx_coins(3, 8, 0.7),
    "vehicle_fill": loop_fill,
    "vehicle_unlock": fx_unlock,
    "upgrade": fx_upgrade,
    "form_change": fx_form_change,
    "counting": loop_counting,
    "building_unlocked": fx_building,
    "rewarded_enter": fx_rewarded_enter,
    "skeets_gain": fx_skeets,
    "vehicle_reveal": loop_reveal,
    "engine": loop_engine,
    "ball_break": lambda: fx_break(11, 0.3, 0.45),
    "rock_break": lambda: fx_break(12, 0.5, 0.5),
    "timber_break": lambda: fx_break(13, 0.75, 0.4),
    "cash_collection": lambda: fx_coins(17, 5, 0.35),
    "shifting": fx_shift,
    "tap": fx_tap,
    "music_race": music_race,
    "music_meta": music_meta,
}


def write(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = min(1.0, 0.89 / peak)  # headroom, never louder than the recipe
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v * scale)) * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "data", "audio")))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in CLIPS.items():
        path = os.path.join(args.out, name + ".wav")
        samples = make()
        write(path, samples)
        print(f"{os.path.relpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
