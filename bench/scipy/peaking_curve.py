#!/usr/bin/env python3
"""The same 513-point curve as the EQ engine's peaking band (1000 Hz, Q 4, +6 dB) with scipy:
the band's coefficients at the prototype frequency, its magnitude on the 513 points of the linear
scan (scipy.signal.freqz), in dB, slid onto the grid. Prints the median time per curve in
microseconds, for the comparison with the Curves/peaking benchmark of eq_bench."""
import math
import statistics
import sys
import timeit

try:
    import numpy as np
    from scipy import signal
except ImportError:
    print("scipy not installed (Debian: python3-scipy): no comparison made")
    sys.exit(0)

GRID_SPAN = math.log10(2400.0)


def coefficients(q, gain_db):
    omega = np.float32(math.pi / 2)
    q = np.float32(q + 0.01)
    qe = np.float32(q / (5.0 / 14.0))
    a = np.float32(10.0 ** (gain_db / 40.0))
    alpha = np.float32(math.sin(omega) / (2.0 * qe))
    c = np.float32(-2.0 * math.cos(omega))
    b = [1 + alpha * a, c, 1 - alpha * a]
    den = [1 + alpha / a, c, 1 - alpha / a]
    return b, den


WORN = np.float32(math.pi / 512) * np.arange(513)


def curve(frequency=1000, q=4.0, gain_db=6.0):
    b, a = coefficients(q, gain_db)
    _, h = signal.freqz(b, a, worN=WORN)
    proto = (20.0 * np.log10(np.abs(h))).astype(np.float32)
    centre = round((math.log10(frequency) - 1.0) / GRID_SPAN * 512)
    r = np.clip(256 + np.arange(513) - centre, 0, 511)
    return proto[r]


def main():
    n = 2000
    runs = [timeit.timeit(curve, number=n) / n * 1e6 for _ in range(7)]
    print(f"scipy_peaking_curve_us {statistics.median(runs):.2f}")


if __name__ == "__main__":
    main()
