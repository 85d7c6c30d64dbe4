"""A million calls leave the process's memory where it was: every record,
PROJ object and array the module makes is released. Measured as resident
memory growth, not time."""

import gc
import itertools

import numpy as np

import kv9cosys


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


def test_a_million_calls_do_not_grow_memory(catalogue):
    utm = catalogue.system("EUR89 32")
    helmert = catalogue.transformation("NGO3-EUR32 Oslo")
    proj = kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:25833")
    e = np.linspace(590000.0, 600000.0, 16)
    n = np.full(16, 6645000.0)
    calls = [
        lambda: utm.to_geo(597000.0, 6645000.0),
        lambda: utm.from_geo(59.9, 10.7, 100.0),
        lambda: utm.convergence(e, n),
        lambda: utm.sheet_name(5000, 597000.0, 6645000.0),
        lambda: helmert.transform(1500.0, 212000.0),
        lambda: helmert.transform(np.nan, 212000.0),          # a failing point
        lambda: proj.transform(e, n),
    ]
    # Records made and released, broadcasting, and raised errors, once in a while.
    rare = [
        lambda: catalogue.geoid_height("EGM96", "EUR89 32", e, 6645000.0),
        lambda: proj.transform(e[:, None], n),
        lambda: catalogue.system("NTM10").close(),
        lambda: catalogue.transformation("EUR32-NTM10 PROJ").transform(597000.0, 6645000.0),
        lambda: kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:4258").close(),
    ]

    def run(count):
        for k, call in zip(range(count), itertools.cycle(calls)):
            call()
            if k % 200 == 0:
                rare[(k // 200) % len(rare)]()
                try:
                    catalogue.system("No such")
                except kv9cosys.Error:
                    pass

    run(100_000)  # caches, arenas and PROJ's database connection settle
    gc.collect()
    before = resident_bytes()
    run(1_000_000)
    gc.collect()
    grown = resident_bytes() - before
    # A leak of 8 bytes a call would be 8 MB here.
    assert grown < 2 * 1024 * 1024, f"resident memory grew by {grown / 1048576:.1f} MB over a million calls"
