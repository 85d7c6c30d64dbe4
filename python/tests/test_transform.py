"""Transformations of trans.ini and PROJ's operations between systems:
against cosys transform on the same points, pyproj on the same operation,
and the failure rules."""

import threading

import numpy as np
import pyproj
import pytest

import kv9cosys
from conftest import points_text

# Points of the Oslo fit area in NGO III and EUREF89 UTM 32.
NGO_X = np.array([1500.0, -4000.25, 9000.0, 0.0, 2500.125])
NGO_Y = np.array([212000.0, 205000.0, 219000.5, 210000.0, 214999.0])
UTM_E = np.array([597000.0, 601234.5, 590000.0, 605000.0])
UTM_N = np.array([6645000.0, 6640000.25, 6650000.0, 6652000.0])


def cosys_numbers(lines):
    return np.array([[float(v) for v in line.split()] for line in lines])


@pytest.mark.parametrize("id, x, y", [
    ("NGO3-EUR32 Oslo", NGO_X, NGO_Y),           # Helmert
    ("NGO3-EUR32 Oslo affine", NGO_X, NGO_Y),    # affine
    ("EUR32-NTM10 Oslo", UTM_E, UTM_N),          # 7-parameter form
    ("EUR32-NTM10 PROJ", UTM_E, UTM_N),          # PROJ engine
    ("EUR32-NTM10 SKT", UTM_E, UTM_N),           # SKT library
    ("NGO3-EUR32 Gtrans", NGO_X, NGO_Y),         # Gtrans TF file
])
def test_transformations_are_cosys_transform(catalogue, cosys, id, x, y):
    with catalogue.transformation(id) as t:
        out = t.transform(x, y)
        back = t.transform(out.x, out.y, inverse=True)
        assert t.statistics == (2 * len(x), 0)
    assert out.failed == 0
    expected = cosys_numbers(cosys("transform", "--decimals", "10", id, stdin=points_text(x, y)))
    np.testing.assert_allclose(np.stack([out.x, out.y], axis=1), expected, rtol=0, atol=1e-9)
    # the Gtrans TF and TFI files are fits of their own: 0.05 mm apart
    np.testing.assert_allclose(back.x, x, rtol=0, atol=1e-4)
    np.testing.assert_allclose(back.y, y, rtol=0, atol=1e-4)


def test_height_transformation_needs_heights(catalogue, cosys):
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.transformation("EGM96-EUREF89h SKT", height=True)
    assert raised.value.code == kv9cosys.CODE_ARGUMENT and "horizontal" in raised.value.text
    with catalogue.transformation("EGM96-EUREF89h SKT", height=True, horizontal="EUR89 32") as t:
        assert t.height
        with pytest.raises(kv9cosys.Error):
            t.transform(UTM_E, UTM_N)
        out = t.transform(UTM_E, UTM_N, h=100.0)
    expected = cosys_numbers(cosys("transform", "--decimals", "10", "--height", "--hor", "EUR89 32",
                                   "EGM96-EUREF89h SKT", stdin=points_text(UTM_E, UTM_N, np.full(4, 100.0))))
    np.testing.assert_allclose(np.stack(out, axis=1), expected, rtol=0, atol=1e-9)


def test_failed_points_are_nan_and_counted(catalogue):
    with catalogue.transformation("NGO3-EUR32 Oslo") as t:
        out = t.transform([[1500.0, np.nan], [np.inf, 0.0]], 212000.0)
        assert out.failed == 2 and out.x.shape == (2, 2)
        np.testing.assert_array_equal(np.isnan(out.x), [[False, True], [True, False]])
        assert t.statistics.transformed == 2


def test_from_crs_is_pyproj_and_cosys(cosys):
    t = kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:25833")
    ours = t.transform(UTM_E, UTM_N)
    theirs = pyproj.Transformer.from_crs("EPSG:25832", "EPSG:25833", always_xy=True).transform(UTM_E, UTM_N)
    np.testing.assert_allclose(ours.x, theirs[0], rtol=0, atol=1e-9)
    np.testing.assert_allclose(ours.y, theirs[1], rtol=0, atol=1e-9)
    expected = cosys_numbers(cosys("transform", "--decimals", "10", "--from", "EPSG:25832", "--to", "EPSG:25833",
                                   stdin=points_text(UTM_E, UTM_N)))
    np.testing.assert_allclose(np.stack(ours, axis=1), expected, rtol=0, atol=1e-9)
    back = t.transform(ours.x, ours.y, inverse=True)
    np.testing.assert_allclose(back.x, UTM_E, rtol=0, atol=1e-6)
    assert t.statistics == (8, 0)


def test_from_crs_in_slices_is_point_by_point():
    """A long array runs in slices on threads of their own: every bit as
    one point at a time, failures included."""
    rng = np.random.default_rng(3)
    e, n = rng.uniform(300000.0, 700000.0, 240_001), rng.uniform(6.4e6, 7.9e6, 240_001)
    e[::5000] = np.nan
    t = kv9cosys.Transformer.from_crs("EPSG:25832", "EPSG:25833")
    whole = t.transform(e, n)
    parts = [t.transform(e[k:k + 997], n[k:k + 997]) for k in range(0, len(e), 997)]
    np.testing.assert_array_equal(whole.x, np.concatenate([p.x for p in parts]))
    np.testing.assert_array_equal(whole.y, np.concatenate([p.y for p in parts]))
    assert whole.failed == sum(p.failed for p in parts) == 49


def test_from_crs_takes_catalogue_ids_and_geographic_order(catalogue):
    with kv9cosys.Transformer.from_crs("EUR89 32", "EPSG:4258", catalogue) as t:
        lon, lat = t.transform(597000.0, 6645000.0)
    assert t.closed
    with catalogue.system("EUR89 32") as utm:
        expected = utm.to_geo(597000.0, 6645000.0)
    assert abs(lat - expected.lat) < 4e-9 and abs(lon - expected.lon) < 4e-9
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.Transformer.from_crs("No such", "EPSG:4258", catalogue)
    assert raised.value.code == kv9cosys.CODE_NOT_FOUND


def test_from_crs_heights_and_failures():
    t = kv9cosys.Transformer.from_crs("EPSG:4937", "EPSG:4978")  # ETRS89 3-D to geocentric
    x, y, z = t.transform([10.0, 10.0], [60.0, 91.0], [100.0, 0.0])
    theirs = pyproj.Transformer.from_crs("EPSG:4937", "EPSG:4978", always_xy=True).transform(10.0, 60.0, 100.0)
    np.testing.assert_allclose([x[0], y[0], z[0]], theirs, rtol=0, atol=1e-6)
    assert np.isnan([x[1], y[1], z[1]]).all()
    assert t.statistics == (1, 1)


def test_ballpark_operations_are_refused_unless_allowed():
    # NN1954 to NN2000 needs a grid PROJ's data package does not deliver
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.Transformer.from_crs("EPSG:5776", "EPSG:5941")
    assert raised.value.code == kv9cosys.CODE_ENGINE and "ballpark" in raised.value.text
    t = kv9cosys.Transformer.from_crs("EPSG:5776", "EPSG:5941", allow_ballpark=True)
    assert t.transform(0.0, 0.0, 10.0).h == 10.0


def test_threads_get_the_answers_of_one(catalogue):
    """Several threads on the records at once: the module's lock serialises
    the library, each gets what it gets alone."""
    e = np.linspace(560000.0, 640000.0, 20001)
    n = np.linspace(6600000.0, 6690000.0, 20001)
    utm = catalogue.system("EUR89 32")
    helmert = catalogue.transformation("EUR32-NGO3 Oslo")
    expected = {"geo": utm.to_geo(e, n), "ngo": helmert.transform(e, n)}
    results, errors = [], []

    def work():
        try:
            for _ in range(5):
                results.append(("geo", utm.to_geo(e, n)))
                results.append(("ngo", helmert.transform(e, n)))
        except Exception as exc:  # pragma: no cover - reported below
            errors.append(exc)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors and len(results) == 40
    for kind, got in results:
        for a, b in zip(got, expected[kind]):
            np.testing.assert_array_equal(a, b)
