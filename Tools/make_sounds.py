#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music track into Src/Resources/Sounds.

Run from anywhere: python3 Tools/make_sounds.py. Outputs (committed):
  Src/Resources/Sounds/Effects/<Name>.wav   short effects, 22050 Hz mono 16-bit PCM
  Src/Resources/Sounds/Musics/Theme.ogg     the looping shop tune, Ogg Vorbis (made with ffmpeg's
                                            libvorbis encoder; without ffmpeg it is written as .wav)
Everything is drawn from sine, triangle, noise and plucked-string (Karplus-Strong) voices with a
fixed random seed, so a run writes the same files again. No samples or recordings are used.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Src", "Resources", "Sounds")
RATE = 22050
TAU = 2 * math.pi


def note(name):
    """Frequency of a note name such as "C4", "F#3", "Bb4"."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semis, rest = semis + 1, rest[1:]
    elif rest[0] == "b":
        semis, rest = semis - 1, rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(out, sound, at, gain=1.0):
    start = int(at * RATE)
    if start + len(sound) > len(out):
        out.extend([0.0] * (start + len(sound) - len(out)))
    for i, s in enumerate(sound):
        out[start + i] += s * gain


def envelope(n, attack, release, curve=1.0):
    """Linear attack, then an exponential-like decay to zero at the end."""
    a = max(1, int(attack * RATE))
    env = []
    for i in range(n):
        if i < a:
            env.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            env.append((1 - t) ** curve)
    return env


def tone(freq, seconds, shape="sine", attack=0.005, curve=2.0, freq_end=None, vibrato=0.0, vib_rate=6.0):
    n = int(seconds * RATE)
    env = envelope(n, attack, 0, curve)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        f = freq if freq_end is None else freq * (freq_end / freq) ** t
        f *= 1 + vibrato * math.sin(TAU * vib_rate * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "saw":
            v = 2 * p - 1
        else:
            v = 1.0 if p < 0.5 else -1.0
        out.append(v * env[i])
    return out


def noise(seconds, rng, cutoff=0.2, curve=2.0, attack=0.002):
    """White noise through a one-pole low-pass (cutoff as a 0..1 smoothing factor)."""
    n = int(seconds * RATE)
    env = envelope(n, attack, 0, curve)
    out, y = [], 0.0
    for i in range(n):
        y += cutoff * (rng.uniform(-1, 1) - y)
        out.append(y * env[i])
    return out


def bell(freq, seconds, gain=1.0):
    """A small bell: inharmonic partials that fade at different speeds."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp, decay in ((1.0, 1.0, 3.0), (2.76, 0.45, 6.0), (5.4, 0.25, 10.0), (8.93, 0.12, 16.0)):
        for i in range(n):
            t = i / RATE
            out[i] += amp * math.sin(TAU * freq * ratio * t) * math.exp(-decay * t)
    attack = int(0.002 * RATE)
    for i in range(min(attack, n)):
        out[i] *= i / attack
    return [s * gain for s in out]


def pluck(freq, seconds, rng, brightness=0.5, damping=0.996):
    """A plucked string (Karplus-Strong): a burst of noise circulating in a delay line."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    # Soften the pluck: fewer high partials for a harp-like tone.
    for _ in range(int((1 - brightness) * 4)):
        line = [(line[i] + line[i - 1]) * 0.5 for i in range(period)]
    out = []
    n = int(seconds * RATE)
    for i in range(n):
        j = i % period
        v = line[j]
        line[j] = damping * 0.5 * (v + line[(j + 1) % period])
        out.append(v)
    fade = int(0.02 * RATE)
    for i in range(min(fade, n)):
        out[n - 1 - i] *= i / fade
    return out


def lowpass(sound, cutoff):
    out, y = [], 0.0
    for s in sound:
        y += cutoff * (s - y)
        out.append(y)
    return out


def normalise(sound, peak):
    top = max(1e-9, max(abs(s) for s in sound))
    return [s * peak / top for s in sound]


def write_wav(path, sound):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in sound)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# ---------------------------------------------------------------- effects
def button(rng):
    """A soft wooden click with a little pitch drop."""
    s = tone(900, 0.07, "sine", attack=0.001, curve=3, freq_end=500)
    mix_into(s, noise(0.02, rng, 0.5, 3), 0, 0.25)
    return normalise(s, 0.6)


def drop(rng):
    """An ingredient plopping into the brew: a falling bloop and a short splash."""
    s = tone(620, 0.22, "sine", attack=0.002, curve=2, freq_end=140)
    mix_into(s, lowpass(noise(0.28, rng, 0.35, 2.5), 0.5), 0.03, 0.5)
    mix_into(s, tone(380, 0.12, "sine", attack=0.003, curve=2, freq_end=900), 0.12, 0.35)
    return normalise(s, 0.75)


def stir(rng):
    """A seamless loop of a bubbling brew: a low churn with bubbles popping at random."""
    length = 1.6
    n = int(length * RATE)
    churn = lowpass(noise(length + 0.2, rng, 0.06, 0.0, attack=0), 0.3)
    # Crossfade the tail into the head so the loop has no seam.
    base = churn[:n]
    tail = churn[n:]
    for i, s in enumerate(tail):
        w = i / len(tail)
        base[i] = base[i] * w + s * (1 - w)
    out = [s * 0.6 for s in base]
    t = 0.05
    while t < length - 0.05:
        bubble = tone(rng.uniform(260, 520), rng.uniform(0.05, 0.1), "sine", attack=0.004, curve=2,
                      freq_end=rng.uniform(700, 1100))
        start = int(t * RATE)
        for i, b in enumerate(bubble):
            out[(start + i) % n] += b * rng.uniform(0.25, 0.45)
        t += rng.uniform(0.08, 0.2)
    return normalise(out, 0.5)


def potion_pop(rng):
    """A cork popping out of the bottle: a quick rising pop and a fizz."""
    s = tone(300, 0.09, "sine", attack=0.001, curve=2, freq_end=1400)
    mix_into(s, noise(0.03, rng, 0.7, 4), 0, 0.6)
    mix_into(s, noise(0.3, rng, 0.9, 3), 0.05, 0.12)
    return normalise(s, 0.75)


def star(rng):
    """A sparkling chime, played once per star (a little higher each time)."""
    s = bell(note("E6"), 0.7, 0.7)
    mix_into(s, bell(note("B6"), 0.5, 0.35), 0.06)
    return normalise(s, 0.6)


def tick(rng):
    """The income counter: a tiny bright tick."""
    s = tone(2400, 0.03, "sine", attack=0.0005, curve=3)
    return normalise(s, 0.35)


def coins(rng):
    """Coins poured into the purse: a few metallic clinks."""
    s = silence(0.7)
    t = 0.0
    for _ in range(6):
        f = rng.uniform(2600, 3600)
        clink = bell(f, 0.25, 1.0)
        mix_into(s, clink, t, rng.uniform(0.4, 0.8))
        t += rng.uniform(0.05, 0.1)
    return normalise(s[:int(0.7 * RATE)], 0.55)


def purchase(rng):
    """A purchase: a cheerful rising arpeggio with a chime on top."""
    s = silence(0.6)
    for i, name in enumerate(("C5", "E5", "G5", "C6")):
        mix_into(s, tone(note(name), 0.25, "triangle", attack=0.004, curve=2.5), i * 0.06, 0.5)
    mix_into(s, bell(note("C7"), 0.4, 0.35), 0.2)
    return normalise(s, 0.65)


def goose(rng):
    """An angry goose: two nasal honks."""
    s = silence(0.75)
    for at, f in ((0.0, 330), (0.32, 300)):
        honk = tone(f, 0.26, "saw", attack=0.015, curve=0.8, freq_end=f * 0.85, vibrato=0.03, vib_rate=28)
        honk = lowpass(lowpass(honk, 0.25), 0.35)
        mix_into(s, honk, at)
    return normalise(s, 0.7)


def happy(rng):
    """The customer's delight: a rising whistle and a little sparkle."""
    s = tone(note("G5"), 0.32, "sine", attack=0.02, curve=1.2, freq_end=note("D6"), vibrato=0.01, vib_rate=7)
    mix_into(s, tone(note("G6"), 0.2, "sine", attack=0.01, curve=1.5), 0.3, 0.6)
    mix_into(s, bell(note("D7"), 0.35, 0.25), 0.32)
    return normalise(s, 0.6)


EFFECTS = {"Button": button, "Drop": drop, "Stir": stir, "PotionPop": potion_pop, "Star": star, "Tick": tick,
           "Coins": coins, "Purchase": purchase, "Goose": goose, "Happy": happy}


# ---------------------------------------------------------------- music
def theme(rng):
    """A cosy shop tune: plucked arpeggios over a soft bass and a simple bell melody, eight bars
    at 92 beats a minute that loop without a seam (the tail is wrapped onto the start)."""
    beat = 60 / 92
    bars = [("C3", ["C4", "E4", "G4", "C5"]), ("A2", ["A3", "C4", "E4", "A4"]),
            ("F2", ["F3", "A3", "C4", "F4"]), ("G2", ["G3", "B3", "D4", "G4"]),
            ("C3", ["C4", "E4", "G4", "C5"]), ("A2", ["A3", "C4", "E4", "A4"]),
            ("F2", ["F3", "A3", "C4", "F4"]), ("G2", ["G3", "B3", "D4", "F4"])]
    melody = [("E5", 0, 1), ("G5", 1, 1), ("A5", 2, 2), ("G5", 4, 1), ("E5", 5, 1), ("C5", 6, 2),
              ("D5", 8, 1), ("E5", 9, 1), ("C5", 10, 2), ("D5", 12, 3),
              ("E5", 16, 1), ("G5", 17, 1), ("A5", 18, 2), ("C6", 20, 1), ("A5", 21, 1), ("G5", 22, 2),
              ("A5", 24, 1), ("G5", 25, 1), ("E5", 26, 2), ("D5", 28, 1), ("C5", 29, 3)]
    length = len(bars) * 4 * beat
    n = int(length * RATE)
    out = [0.0] * (n + int(2 * RATE))
    for b, (root, chord) in enumerate(bars):
        start = b * 4 * beat
        for half in (0, 2):
            mix_into(out, tone(note(root), 2 * beat, "triangle", attack=0.02, curve=1.5), start + half * beat, 0.35)
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, idx in enumerate(pattern):
            mix_into(out, pluck(note(chord[idx]), 1.2, rng, brightness=0.4), start + k * beat / 2, 0.22)
    for name, at, dur in melody:
        mix_into(out, bell(note(name), dur * beat + 0.4, 0.3), at * beat)
        mix_into(out, tone(note(name), dur * beat, "sine", attack=0.03, curve=1.0), at * beat, 0.12)
    # Wrap what rings past the end onto the start: the loop point is then inaudible.
    for i in range(n, len(out)):
        out[i - n] += out[i]
    return normalise(lowpass(out[:n], 0.6), 0.7)


def write_music(path_without_ext, sound):
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        write_wav(path_without_ext + ".wav", sound)
        print("ffmpeg not found: music written as WAV", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write_wav(wav, sound)
        subprocess.run([ffmpeg, "-loglevel", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-q:a", "3",
                        "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact",
                        path_without_ext + ".ogg"], check=True)
    stale = path_without_ext + ".wav"
    if os.path.exists(stale):
        os.remove(stale)


def main():
    for name, make in EFFECTS.items():
        write_wav(os.path.join(ROOT, "Effects", name + ".wav"), make(random.Random(name)))
    os.makedirs(os.path.join(ROOT, "Musics"), exist_ok=True)
    write_music(os.path.join(ROOT, "Musics", "Theme"), theme(random.Random("Theme")))


if __name__ == "__main__":
    main()
