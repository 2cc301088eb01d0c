#!/usr/bin/env python3
"""Writes the game's sounds, made here; mono, 16-bit, 22050 Hz. Their noise comes from fixed seeds,
so the files are the same on every run.

blast.wav  a blast: a crack of noise that falls away quickly over a low rumble that dies out within
           a second and a half.
shot.wav   a gunshot: a sharp crack that dies within a tenth of a second over a short thump, 0.4 s."""
import math
import os
import random
import struct
import wave

RATE = 22050


def write_wav(name, seconds, seed, smoothing, sample_at):
    """Writes name with the value sample_at(t, white, low) at each time t (seconds), where white is
    the seeded noise in [-1, 1] and low the same noise through a one-pole low pass of the given
    smoothing; values are clipped to [-1, 1]."""
    noise = random.Random(seed)
    samples = []
    low = 0.0
    for i in range(int(RATE * seconds)):
        t = i / RATE
        white = noise.uniform(-1.0, 1.0)
        low += (white - low) * smoothing
        samples.append(int(max(-1.0, min(1.0, sample_at(t, white, low))) * 30000))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def blast(t, white, low):
    crack = white * math.exp(-t / 0.06)
    rumble = low * 6.0 * math.exp(-t / 0.45)
    boom = math.sin(2 * math.pi * 55 * t) * math.exp(-t / 0.3) * 0.5
    attack = min(1.0, t / 0.004)
    return (crack * 0.7 + rumble + boom) * attack


def shot(t, white, low):
    crack = white * math.exp(-t / 0.012)
    body = low * 2.5 * math.exp(-t / 0.05)
    thump = math.sin(2 * math.pi * 90 * t) * math.exp(-t / 0.04) * 0.4
    attack = min(1.0, t / 0.001)
    return (crack * 0.6 + body + thump) * attack * 0.9


if __name__ == "__main__":
    write_wav("blast.wav", 1.4, 1945, 0.02, blast)
    write_wav("shot.wav", 0.4, 1873, 0.15, shot)
