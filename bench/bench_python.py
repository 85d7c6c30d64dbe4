#!/usr/bin/env python3
"""The Python package against pyproj on the same 1 M points, and the Dask
run's overhead against one process, as the table of `setup.sh bench` wants
it: seven repetitions each, medians of the wall time, one GOAL line per row
("GOAL<TAB>path<TAB>figure<TAB>peer<TAB>ratio<TAB>goal<TAB>met").

Run from the build tree: PYTHONPATH=build/python python3 bench/bench_python.py
"""

import statistics
import sys
import time

import numpy as np
import pyproj

import kv9cosys
import kv9cosys.dask as kd

POINTS = 1_000_000
REPETITIONS = 7


def seconds(s):
    if s < 1e-6:
        return f"{s * 1e9:.1f} ns"
    if s < 1e-3:
        return f"{s * 1e6:.1f} us"
    if s < 1.0:
        return f"{s * 1e3:.1f} ms"
    return f"{s:.2f} s"


def median_times(*calls):
    """The median wall time of each call, the calls taking turns so that a
    busy spell of the machine falls on all of them alike."""
    times = [[] for _ in calls]
    for _ in range(REPETITIONS):
        for call, spent in zip(calls, times):
            start = time.perf_counter()
            call()
            spent.append(time.perf_counter() - start)
    return [statistics.median(t) for t in times]


def report(path, figure, peer, goal):
    """A row (a goal not met is the table's to show, not a failure of the
    program); goal None: the ratio is reported, no goal to meet."""
    ratio = figure / peer
    met = "REPORTED" if goal is None else "MET" if ratio <= goal else "NOT MET"
    goal_text = "-" if goal is None else f"<= {goal:.2f}x"
    print(f"{path:<58} {seconds(figure):>10} {seconds(peer):>10} {ratio:7.3f} {goal_text:>10}  {met}")
    print(f"GOAL\t{path}\t{seconds(figure)}\t{seconds(peer)}\t{ratio:.3f}\t{goal_text}\t{met}")


def main():
    rng = np.random.default_rng(1)
    e = rng.uniform(300000.0, 700000.0, POINTS)
    n = rng.uniform(6400000.0, 7900000.0, POINTS)
    catalogue = kv9cosys.Catalogue()

    # Grid to geographic on UTM zone 32: the library's Gauss-Krueger series
    # against PROJ's exact transverse Mercator doing the same conversion.
    utm = catalogue.system("EUR89 32")
    to_geo = pyproj.Transformer.from_crs("EPSG:25832", "EPSG:4258", always_xy=True)
    ours, theirs = median_times(lambda: utm.to_geo(e, n), lambda: to_geo.transform(e, n))
    report("python/System.to_geo UTM 32, 1 M points vs pyproj", ours, theirs, 0.5)

    # The same PROJ operation through both packages.
    mine = kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:25833")
    peer = pyproj.Transformer.from_crs("EPSG:25832", "EPSG:25833")
    ours, theirs = median_times(lambda: mine.transform(e, n), lambda: peer.transform(e, n))
    report("python/Transformer 25832->25833, 1 M points vs pyproj", ours, theirs, 1.0)

    # The Dask run on a LocalCluster of two worker processes against one
    # process on the same machine: scheduling, shipping the points and
    # gathering the results, on top of the same computation.
    import dask.array as da
    import distributed
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  memory_limit=0) as cluster, distributed.Client(cluster) as client:
        op = kd.projection("EUR89 32", "to_geo", catalogue)
        ed, nd = da.from_array(e, chunks=POINTS // 4), da.from_array(n, chunks=POINTS // 4)
        lat, lon = kd.apply(op, ed, nd)
        client.compute([lat, lon], sync=True)  # the workers open the catalogue once
        ours, single = median_times(lambda: client.compute([lat, lon], sync=True), lambda: utm.to_geo(e, n))
    report("python/Dask to_geo, 2 workers, 1 M points vs one process", ours, single, None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
