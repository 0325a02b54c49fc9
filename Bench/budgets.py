#!/usr/bin/env python3
"""Runs the whole-run benchmarks of the game and prints each figure beside its budget.

usage: Bench/budgets.py [BUILD_DIR]   (default build/bench; build it with `make bench` first)
"""
import json
import os
import subprocess
import sys

BUDGETS = [
    # (benchmark program, benchmark, counter, what, budget, unit)
    ("bench_shop", "BM_ShopFrameAgainstLitQuad", "ratio", "shop frame / lit full-screen quad", 2.0, "x"),
    ("bench_shop", "BM_ShopFrameAgainstLitQuad", "cpu_ms", "CPU side of a shop frame", 1.0, "ms"),
    ("bench_shop", "BM_ShopFrameRedrawingStaticLayer", "frame_ms", "shop frame that redraws the still surfaces' picture", 16.7, "ms"),
    ("bench_shop", "BM_StirFrameAgainstLitQuad", "ratio", "stirring frame / lit full-screen quad", 2.0, "x"),
    ("bench_shop", "BM_StirFrameAgainstLitQuad", "cpu_ms", "CPU side of a stirring frame", 1.0, "ms"),
    ("bench_shop", "BM_LevelSlowFrames", "slow_frames", "frames over 16.7 ms in 60 s of play, after the first", 0, ""),
    ("bench_shop", "BM_LevelSlowFrames", "worst_ms", "slowest frame of 60 s of play, after the first", 16.7, "ms"),
    ("bench_video", "BM_ShopFrameWithPlayingVideoBox", "extra_cpu_ms", "main-thread CPU the playing box adds, shop frame", 1.0, "ms"),
    ("bench_video", "BM_ShopFrameWithPlayingVideoBox", "extra_wall_ms", "main-thread time the playing box adds, shop frame", 1.0, "ms"),
    ("bench_program", "BM_StartToFirstFrame", "median_ms", "start to the first frame (and quit)", 300, "ms"),
    ("bench_program", "BM_PeakMemoryRendered", "peak_mb", "peak memory, 60 s of rendered play", 150, "MB"),
    ("bench_program", "BM_PeakMemoryRenderedUncapped", "peak_mb", "peak memory, three levels rendered uncapped", 150, "MB"),
    ("bench_program", "BM_PeakMemoryHeadless", "peak_mb", "peak memory, two levels headless", 40, "MB"),
    ("bench_audio", "BM_ShopRunSoundsOnVsOff", "added_max_cpu_ms", "slowest frame of two levels, sounds on minus off", 2.0, "ms"),
]


def run(build, program):
    path = os.path.join(build, "Bench", program)
    out = subprocess.run([path, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    return {b["name"].split("/")[0]: b for b in json.loads(out)["benchmarks"]}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    results = {}
    load = os.getloadavg()[0]
    print(f"load average at start: {load:.1f} on {os.cpu_count()} cores")
    failed = 0
    for program, name, counter, what, budget, unit in BUDGETS:
        if program not in results:
            results[program] = run(build, program)
        bench = results[program].get(name)
        if bench is None or "error_message" in bench:
            print(f"  {what:50s}  not measured ({bench.get('error_message') if bench else 'missing'})")
            failed += 1
            continue
        value = bench[counter]
        ok = value <= budget
        failed += not ok
        print(f"  {what:50s} {value:9.2f} {unit:2s}  budget {budget:g} {unit:2s}  {'ok' if ok else 'OVER'}")
    print(f"load average at end: {os.getloadavg()[0]:.1f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
