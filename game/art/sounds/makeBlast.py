#!/usr/bin/env python3
"""Writes blast.wav: the sound of a blast, made here. A crack of noise that falls away quickly over a
low rumble that dies out within a second and a half; mono, 16-bit, 22050 Hz. The noise comes from a
fixed seed, so the file is the same on every run."""
import math
import os
import random
import struct
import wave

RATE = 22050
LENGTH = 1.4


def main():
    noise = random.Random(1945)
    samples = []
    low = 0.0
    for i in range(int(RATE * LENGTH)):
        t = i / RATE
        white = noise.uniform(-1.0, 1.0)
        # A one-pole low pass of the same noise makes the rumble under the crack.
        low += (white - low) * 0.02
        crack = white * math.exp(-t / 0.06)
        rumble = low * 6.0 * math.exp(-t / 0.45)
        boom = math.sin(2 * math.pi * 55 * t) * math.exp(-t / 0.3) * 0.5
        attack = min(1.0, t / 0.004)
        value = max(-1.0, min(1.0, (crack * 0.7 + rumble + boom) * attack))
        samples.append(int(value * 30000))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blast.wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


if __name__ == "__main__":
    main()
