#!/usr/bin/env python3
"""Times in numpy the work of the benchmarks that have a numpy counterpart and prints ours/numpy.

Reads the JSON written by zyl4_bench (--benchmark_out) and, for each benchmark it knows that was
run, does the same work on arrays of the same size the way a numpy user would write it.
"""

import json
import statistics
import sys
import time
import timeit

import numpy as np

MISSING = np.finfo(np.float64).max  # the benchmarks mark a dropout this way
TEN_HOURS = 36000


def ride(samples, seed=7):
    """Power with dropouts, heart rate, cadence and speed at one sample a second."""
    rng = np.random.default_rng(seed)
    t = np.arange(samples, dtype=np.float64)
    power = 220 + 80 * np.sin(t / 300) + rng.integers(0, 60, samples)
    power[rng.integers(0, 500, samples) == 0] = MISSING
    return {
        "power": power,
        "heartrate": 140 + 20 * np.sin(t / 300),
        "cadence": 85 + 10 * np.cos(t / 45),
        "speed": 32 + 6 * np.sin(t / 120),
    }


def duration_grid(samples):
    """The mean-maximal durations up to the ride's length: 1.05^k rounded, and the usual marks."""
    grid = set()
    k = 0
    while True:
        d = int(np.floor(1.05**k + 0.5))
        if d > samples:
            break
        grid.add(d)
        k += 1
    marks = (5, 10, 20, 30, 40, 50, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 900, 1200, 1800, 2400,
             2700, 3600)
    grid.update(d for d in marks if d <= samples)
    return np.array(sorted(grid))


def mean_max_grid(hours):
    power = ride(hours * 3600)["power"]
    durations = duration_grid(power.size)

    def run():
        sums = np.concatenate(([0.0], np.cumsum(np.where(power == MISSING, 0.0, power))))
        return [(sums[d:] - sums[:-d]).max() / d for d in durations]

    return run


def expression():
    # The channels of the expression benchmark: smooth, with cadence missing every 997th second.
    t = np.arange(TEN_HOURS, dtype=np.float64)
    power = 200 + 80 * np.sin(t / 60)
    heartrate = 140 + 20 * np.sin(t / 300)
    cadence = np.where(np.arange(TEN_HOURS) % 997 == 0, np.nan, 85 + 10 * np.cos(t / 45))
    speed = 32 + 6 * np.sin(t / 120)

    def run():
        # (power * 1.05 + 10 - heartrate / 2) ^ 1 >= 120 and cadence > 60 or speed < 30
        return (((power * 1.05 + 10 - heartrate / 2) ** 1 >= 120) & (cadence > 60)) | (speed < 30)

    return run


def add():
    t = np.arange(TEN_HOURS, dtype=np.float64)
    a = 200.0 + 50.0 * np.sin(t * 0.01)
    b = 200.0 + 50.0 * np.sin(t * 0.01 + 1)
    return lambda: a + b


def normalised_power():
    power = ride(TEN_HOURS, seed=24)["power"]

    def run():
        # The 30-sample rolling mean over the available samples by cumulative sums, to the fourth
        # power, averaged, and the fourth root.
        available = power != MISSING
        sums = np.cumsum(np.where(available, power, 0.0))
        counts = np.cumsum(available)
        sums[30:] = sums[30:] - sums[:-30]
        counts[30:] = counts[30:] - counts[:-30]
        some = counts > 0
        return np.mean((sums[some] / counts[some]) ** 4) ** 0.25

    return run


# Benchmark name (before its first argument) -> the numpy work for the given arguments.
COUNTERPARTS = {
    "BM_MeanMaxDurationGrid": lambda args: mean_max_grid(int(args[0])),
    "BM_ExpressionEvaluate": lambda args: expression(),
    "BM_ExpressionOperatorsDirect": lambda args: expression(),
    "BM_VectorAdd": lambda args: add(),
    "BM_NormalisedPowerTenHours": lambda args: normalised_power(),
}

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def seconds_per_call(run):
    """Median over five repeats of the mean processor time of a call, each repeat at least 0.2 s
    long. Processor time on both sides, as a shared machine stretches the wall time."""
    timer = timeit.Timer(run, timer=time.process_time)
    number, _ = timer.autorange()
    return statistics.median(t / number for t in timer.repeat(repeat=5, number=number))


def show(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: numpy_compare.py RESULTS.json")
    with open(sys.argv[1], encoding="utf-8") as f:
        results = json.load(f)
    rows = []
    cache = {}
    for bench in results.get("benchmarks", []):
        if bench.get("run_type", "iteration") != "iteration" or bench.get("error_occurred"):
            continue
        name = bench["name"]
        base, *args = name.split("/")
        if base not in COUNTERPARTS:
            continue
        key = (base, tuple(args))
        if key not in cache:
            cache[key] = seconds_per_call(COUNTERPARTS[base](args)) * 1e9
        ours = bench["cpu_time"] * NS_PER_UNIT[bench.get("time_unit", "ns")]
        rows.append((name, ours, cache[key]))
    if not rows:
        print("numpy: none of the benchmarks run has a numpy counterpart")
        return
    print(f"\nnumpy {np.__version__} side by side (processor time per call; below 1: ours is faster)")
    width = max(len(r[0]) for r in rows)
    print(f"{'benchmark':<{width}}  {'ours':>10}  {'numpy':>10}  {'ours/numpy':>10}")
    for name, ours, theirs in rows:
        print(f"{name:<{width}}  {show(ours):>10}  {show(theirs):>10}  {ours / theirs:>10.2f}")


if __name__ == "__main__":
    main()
