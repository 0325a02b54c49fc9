#!/usr/bin/env python3
"""Makes the cross-promotion video that the development backend serves: a short looping H.264 MP4
drawn frame by frame here (a potion bottle bobbing over a magenta backdrop, bubbles rising) and
encoded with ffmpeg. The output, Tools/devbackend/media/crosspromo.mp4, is committed; run this again
after changing it (needs the ffmpeg program: apt-get install ffmpeg).

Each frame also carries its own index as a row of eight black or white blocks along the bottom
edge (bit 7 first), so tests can tell which frame is on screen. The backdrop colour BACKDROP is
what the end-to-end test looks for in the shop's box."""
import math
import os
import subprocess
import sys

SIZE = 240
FPS = 24
FRAMES = 96  # four seconds; the last frame leads back into the first
BACKDROP = (214, 38, 168)
GLASS = (150, 230, 255)
LIQUID = (120, 255, 90)
CORK = (150, 95, 50)
BUBBLE = (255, 245, 160)
CODE_BITS = 8
CODE_HEIGHT = 24

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "devbackend", "media", "crosspromo.mp4")


def frame(index):
    """One RGB24 frame as bytes."""
    phase = 2 * math.pi * index / FRAMES
    rows = [bytearray(bytes(BACKDROP) * SIZE) for _ in range(SIZE)]

    def span(y, x0, x1, colour):
        if 0 <= y < SIZE:
            x0, x1 = max(0, int(x0)), min(SIZE, int(x1))
            if x1 > x0:
                rows[y][x0 * 3:x1 * 3] = bytes(colour) * (x1 - x0)

    def disc(cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            d = r * r - (y - cy) ** 2
            if d >= 0:
                half = math.sqrt(d)
                span(y, cx - half, cx + half + 1, colour)

    # Bubbles rising on their own loops, all periodic over the clip.
    for k in range(5):
        t = (index / FRAMES + k / 5) % 1.0
        disc(30 + k * 45 + 10 * math.sin(phase * 2 + k), SIZE - CODE_HEIGHT - t * (SIZE - CODE_HEIGHT), 6 + k % 3 * 3, BUBBLE)

    # The bottle: a round belly with a neck and a cork, bobbing and filling.
    cx = SIZE / 2
    cy = 130 + 14 * math.sin(phase)
    disc(cx, cy, 62, GLASS)
    level = cy - 20 * math.sin(phase * 2) - 5
    for y in range(int(level), int(cy + 55) + 1):
        d = 55 * 55 - (y - cy) ** 2
        if d >= 0:
            half = math.sqrt(d)
            span(y, cx - half, cx + half + 1, LIQUID)
    for y in range(int(cy - 100), int(cy - 55)):
        span(y, cx - 18, cx + 18, GLASS)
    for y in range(int(cy - 116), int(cy - 98)):
        span(y, cx - 22, cx + 22, CORK)

    # The frame index, bit 7 first, in blocks as wide as the frame allows.
    block = SIZE // CODE_BITS
    for y in range(SIZE - CODE_HEIGHT, SIZE):
        for bit in range(CODE_BITS):
            on = (index >> (CODE_BITS - 1 - bit)) & 1
            span(y, bit * block, (bit + 1) * block, (255, 255, 255) if on else (0, 0, 0))
    return b"".join(bytes(r) for r in rows)


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    command = [
        "ffmpeg", "-y", "-loglevel", "error",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{SIZE}x{SIZE}", "-r", str(FPS), "-i", "-",
        "-c:v", "libx264", "-preset", "veryslow", "-crf", "24", "-pix_fmt", "yuv420p",
        "-g", str(FRAMES), "-movflags", "+faststart", "-an",
        "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1",
        OUT,
    ]
    encoder = subprocess.Popen(command, stdin=subprocess.PIPE)
    for i in range(FRAMES):
        encoder.stdin.write(frame(i))
    encoder.stdin.close()
    if encoder.wait() != 0:
        sys.exit("ffmpeg failed")
    print(f"{OUT}: {os.path.getsize(OUT)} bytes, {FRAMES} frames at {FPS} fps")


if __name__ == "__main__":
    main()
