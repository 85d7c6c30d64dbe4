"""kv9cosys.dask: projections and transformations over Dask arrays and
dataframes give what one process gives, bit for bit, with the catalogue
reached by path or shipped with the tasks."""

import dask
import dask.array as da
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest

import kv9cosys
import kv9cosys.dask as kd


def grid_points(count, chunk):
    """Points of EUREF89 UTM 32 over the Oslo area, reproducible chunk by
    chunk wherever they are made; a few are NaN, so failures travel too."""
    e = da.random.RandomState(7).uniform(560000.0, 640000.0, size=count, chunks=chunk)
    n = da.random.RandomState(8).uniform(6600000.0, 6690000.0, size=count, chunks=chunk)
    return da.where(da.arange(count, chunks=chunk) % 1000 == 999, np.nan, e), n


def same(a, b):
    np.testing.assert_array_equal(np.asarray(a), np.asarray(b))


@pytest.fixture
def sync():
    with dask.config.set(scheduler="sync"):
        yield


def test_projection_over_an_array_is_one_process(catalogue, sync):
    e, n = grid_points(50_000, 12_000)
    lat, lon = kd.apply(kd.projection("EUR89 32", "to_geo", catalogue), e, n)
    assert lat.chunks == e.chunks
    e_, n_, lat_, lon_ = dask.compute(e, n, lat, lon)
    expected = catalogue.system("EUR89 32").to_geo(e_, n_)
    assert expected.failed == 50
    same(lat_, expected.lat)
    same(lon_, expected.lon)


def test_heights_and_two_dimensional_chunks(catalogue, sync):
    lat = da.linspace(58.0, 71.0, 600, chunks=100).reshape(20, 30).rechunk((10, 15))
    lon = da.full((20, 30), 10.5, chunks=(10, 15))
    e, n, h = kd.apply(kd.projection("EUR89 32", "from_geo", catalogue), lat, lon, 100.0)
    assert e.shape == h.shape == (20, 30)
    expected = catalogue.system("EUR89 32").from_geo(lat.compute(), lon.compute(), 100.0)
    for got, want in zip(dask.compute(e, n, h), expected):
        same(got, want)


def test_transformation_over_a_dataframe_shipped(catalogue, sync, tmp_path, monkeypatch):
    monkeypatch.setattr("tempfile.tempdir", str(tmp_path))  # where the shipped catalogue lands
    x = np.linspace(-5000.0, 9000.0, 3000)
    y = np.linspace(205000.0, 219000.0, 3000)
    frame = dd.from_pandas(pd.DataFrame({"x": x, "y": y}), npartitions=5)
    op = kd.transformation("NGO3-EUR32 Oslo", catalogue=catalogue, ship=True)
    out = kd.apply_frame(op, frame, ("x", "y"), ("e", "n")).compute()
    expected = catalogue.transformation("NGO3-EUR32 Oslo").transform(x, y)
    same(out["e"], expected.x)
    same(out["n"], expected.y)
    same(out["x"], x)
    assert any(p.name.startswith("kv9cosys-shipped-") for p in tmp_path.iterdir())
    back = kd.apply_frame(op, dd.from_pandas(out, npartitions=3), ("e", "n"), ("x2", "y2"), inverse=True).compute()
    np.testing.assert_allclose(back["x2"], x, rtol=0, atol=1e-6)


def test_a_shipped_catalogue_needs_no_folders_on_the_worker(catalogue, data, tmp_path, monkeypatch):
    monkeypatch.setattr("tempfile.tempdir", str(tmp_path))
    op = kd.projection("EUR89 33", "convergence", catalogue, ship=True)
    import pickle
    shipped = pickle.loads(pickle.dumps(op))  # as a worker receives it
    shipped.folders.sys = shipped.folders.data = "/nowhere"
    kd._opened.clear()
    gamma, = (shipped(np.array([600000.0]), np.array([6650000.0])))
    assert gamma[0] == catalogue.system("EUR89 33").convergence(600000.0, 6650000.0)


def test_crs_transformer_over_an_array(sync):
    e, n = grid_points(20_000, 6_000)
    x, y = kd.apply(kd.transformer("EPSG:25832", "EPSG:25833"), e, n)
    expected = kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:25833").transform(e.compute(), n.compute())
    same(x.compute(), expected.x)
    same(y.compute(), expected.y)


def test_failures_of_a_worker_raise_the_library_error(catalogue, sync):
    lat, lon = kd.apply(kd.projection("No such system", "to_geo", catalogue), da.zeros(4, chunks=2), 0.0)
    with pytest.raises(kv9cosys.Error) as raised:
        lat.compute()
    assert raised.value.code == kv9cosys.CODE_NOT_FOUND


@pytest.mark.cluster
def test_ten_million_points_on_a_two_process_cluster(catalogue):
    """The answer of two worker processes, each opening the catalogue itself,
    is the single-process answer bit for bit."""
    distributed = pytest.importorskip("distributed")
    count, chunk = 10_000_000, 1_250_000
    e, n = grid_points(count, chunk)
    op = kd.transformation("EUR32-NGO3 Oslo", catalogue=catalogue)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  memory_limit=0) as cluster, distributed.Client(cluster) as client:
        x, y = kd.apply(op, e, n)
        lat, lon = kd.apply(kd.projection("EUR89 32", "to_geo", catalogue), e, n)
        x_, y_, lat_, lon_ = client.compute([x, y, lat, lon], sync=True)
        workers = client.run(lambda: sorted(str(k[0:2]) for k in kd._opened))
    assert len(workers) == 2 and all(opened for opened in workers.values())  # each opened its own
    e_, n_ = dask.compute(e, n, scheduler="sync")
    expected = catalogue.transformation("EUR32-NGO3 Oslo").transform(e_, n_)
    assert expected.failed == count // 1000
    same(x_, expected.x)
    same(y_, expected.y)
    geo = catalogue.system("EUR89 32").to_geo(e_, n_)
    same(lat_, geo.lat)
    same(lon_, geo.lon)
