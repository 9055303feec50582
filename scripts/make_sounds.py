#!/usr/bin/env python3
"""Writes the course's sound clips into content/sounds/ as 16-bit mono PCM WAV files at 22050 Hz.

Every clip is synthesised here from sine waves, noise and envelopes, so the project carries no recorded
sound. Run it again after changing a clip; the output is the same on every run (fixed noise seed).
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def tone(freqs, seconds, attack=0.005, decay=None, volume=0.5):
    """A sum of sines with a short attack and an exponential (or no) decay."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out.append(volume * env * sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs))
    return out


def sweep(f0, f1, seconds, volume=0.5):
    n = int(RATE * seconds)
    phase, out = 0.0, []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * math.sin(phase) * (1 - i / n))
    return out


def noise(seconds, decay, volume=0.6, seed=1):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out, low = [], 0.0
    for i in range(n):
        low = 0.85 * low + 0.15 * rng.uniform(-1, 1)  # darker than white noise
        out.append(volume * low * 3 * math.exp(-(i / RATE) / decay))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("coin", tone([988], 0.08, decay=0.05) + tone([1319], 0.25, decay=0.08))
    write("jump", sweep(300, 900, 0.22))
    write("step", noise(0.09, 0.02, seed=2))
    write("boom", noise(0.9, 0.25, volume=0.9, seed=3))
    write("creak", sweep(180, 120, 0.6, volume=0.3))
    # Two seconds of a calm chord pattern, for a looping source.
    bar = []
    for chord in ([262, 330, 392], [220, 262, 330], [175, 220, 262], [196, 247, 294]):
        bar += tone(chord, 0.5, attack=0.02, decay=0.6, volume=0.35)
    write("music", bar)


if __name__ == "__main__":
    main()
