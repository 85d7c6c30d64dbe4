"""Projections, convergence, sheets and geoid heights over arrays: against
cosys on the same points, against pyproj where PROJ computes the same
thing, and the shape, NaN and count rules."""

import numpy as np
import pyproj
import pytest

import kv9cosys
from conftest import points_text

# Grid points of EUREF89 UTM zone 32 from the far south of Norway to
# Finnmark's latitudes, within 3 degrees of the central meridian.
E = np.array([597000.0, 500000.0, 430000.5, 650000.25, 333000.0, 680000.0])
N = np.array([6645000.0, 6651411.19, 6500000.0, 7000000.0, 7800000.0, 6200000.0])


def cosys_numbers(lines, columns):
    return np.array([[float(v.rstrip("NSEW")) for v in line.split()[-columns:]] for line in lines])


def test_to_geo_is_cosys_and_pyproj(catalogue, cosys):
    with catalogue.system("EUR89 32") as utm:
        lat, lon = utm.to_geo(E, N)
    expected = cosys_numbers(cosys("to-geo", "--decimals", "12", "EUR89 32", stdin=points_text(E, N)), 2)
    np.testing.assert_allclose(lat, expected[:, 0], rtol=0, atol=1e-12)
    np.testing.assert_allclose(lon, expected[:, 1], rtol=0, atol=1e-12)
    # PROJ's exact tmerc: the series keep 0.4 mm up to 3 degrees (about 4e-9 degrees)
    plon, plat = pyproj.Transformer.from_crs("EPSG:25832", "EPSG:4258", always_xy=True).transform(E, N)
    np.testing.assert_allclose(lat, plat, rtol=0, atol=4e-9)
    np.testing.assert_allclose(lon, plon, rtol=0, atol=8e-9)


def test_from_geo_is_cosys_and_pyproj(catalogue, cosys):
    lat = np.array([59.9, 60.0, 58.1, 69.5, 62.25])
    lon = np.array([10.7, 9.0, 7.9, 11.5, 6.1])
    h = np.array([0.0, 100.0, 1500.0, -20.0, 15.5])
    with catalogue.system("EUR89 32") as utm:
        e, n = utm.from_geo(lat, lon)
        e3, n3, h3 = utm.from_geo(lat, lon, h)
    expected = cosys_numbers(cosys("from-geo", "--decimals", "9", "EUR89 32", stdin=points_text(lat, lon)), 2)
    np.testing.assert_allclose(e, expected[:, 0], rtol=0, atol=1e-9)
    np.testing.assert_allclose(n, expected[:, 1], rtol=0, atol=1e-9)
    expected3 = cosys_numbers(cosys("from-geo", "--decimals", "9", "EUR89 32", stdin=points_text(lat, lon, h)), 3)
    np.testing.assert_allclose(np.stack([e3, n3, h3], axis=1), expected3, rtol=0, atol=1e-9)
    pe, pn = pyproj.Transformer.from_crs("EPSG:4258", "EPSG:25832", always_xy=True).transform(lon, lat)
    np.testing.assert_allclose(e, pe, rtol=0, atol=2e-3)
    np.testing.assert_allclose(n, pn, rtol=0, atol=2e-3)


def test_convergence_is_cosys_and_pyproj(catalogue, cosys):
    with catalogue.system("EUR89 32") as utm:
        gamma = utm.convergence(E, N)
    assert gamma.failed == 0
    expected = cosys_numbers(cosys("convergence", "--decimals", "12", "EUR89 32", stdin=points_text(E, N)), 1)
    np.testing.assert_allclose(gamma, expected[:, 0], rtol=0, atol=1e-12)
    lon, lat = pyproj.Transformer.from_crs("EPSG:25832", "EPSG:4258", always_xy=True).transform(E, N)
    factors = pyproj.Proj("EPSG:25832").get_factors(lon, lat)
    np.testing.assert_allclose(gamma, factors.meridian_convergence, rtol=0, atol=1e-6)


def test_round_trip_over_a_grid(catalogue):
    e, n = np.meshgrid(np.linspace(300000, 700000, 41), np.linspace(6.3e6, 7.9e6, 33))
    with catalogue.system("EUR89 32") as utm:
        back = utm.from_geo(*utm.to_geo(e, n))
    assert back.failed == 0 and back.e.shape == (33, 41)
    np.testing.assert_allclose(back.e, e, rtol=0, atol=2e-3)
    np.testing.assert_allclose(back.n, n, rtol=0, atol=2e-3)


@pytest.mark.parametrize("shape", [(), (1,), (7,), (2, 3), (2, 1, 4), (0,)])
def test_outputs_keep_the_input_shape(catalogue, shape):
    e = np.full(shape, 597000.0)
    with catalogue.system("EUR89 32") as utm:
        r = utm.to_geo(e, 6645000.0)  # a scalar broadcasts
        g = utm.convergence(e, 6645000.0)
    if shape == ():
        assert isinstance(r.lat, float) and isinstance(g, float)
        assert r.failed == 0
    else:
        assert r.lat.shape == r.lon.shape == g.shape == shape
        assert g.failed == 0
        np.testing.assert_array_equal(r.lat, np.full(shape, 59.931014155911924))


def test_failed_points_are_nan_and_counted(catalogue):
    e = np.array([[597000.0, np.nan], [np.inf, 500000.0], [597000.0, 1e300]])
    n = np.array([[6645000.0, 6645000.0], [6645000.0, np.nan], [6645000.0, 1e300]])
    with catalogue.system("EUR89 32") as utm:
        lat, lon = r = utm.to_geo(e, n)
        assert r.failed == 4
        np.testing.assert_array_equal(np.isnan(lat), [[False, True], [True, True], [False, True]])
        np.testing.assert_array_equal(np.isnan(lat), np.isnan(lon))
        g = utm.from_geo([59.9, 91.0, np.nan, 60.0], [10.7, 10.0, 10.0, -181.0], [0, 0, 0, 0])
        assert g.failed == 3 and np.isnan(g.h[1:]).all() and np.isfinite(g.h[0])
        assert np.isnan(utm.to_geo(np.nan, 0).lat)


def test_whole_call_failures_raise(catalogue):
    with catalogue.system("EUR89 32") as utm:
        with pytest.raises(ValueError):
            utm.to_geo(np.zeros(3), np.zeros(4))  # shapes that do not broadcast
    # Krovak has an inverse projection only in the library
    with catalogue.system("S-JTSK Krovak") as krovak:
        assert krovak.to_geo(-742000.0, -1044000.0).failed == 0
        with pytest.raises(kv9cosys.Error) as raised:
            krovak.from_geo(50, 15)
    assert raised.value.code == kv9cosys.CODE_ARGUMENT and "S-JTSK Krovak" in raised.value.text


def test_sheets_are_cosys_sheets(catalogue, cosys):
    e, n = np.array([600000.0, 597000.0, 5e7]), np.array([6650000.0, 6645000.0, 6645000.0])
    with catalogue.system("EUR89 33") as s:
        names = s.sheet_name("1:10000", e, n)
        assert names.failed == 1 and names[2] is None
        assert list(names[:2]) == cosys("sheet", "name", "EUR89 33", "10000", stdin=points_text(e[:2], n[:2]))
        assert s.sheet_name(10000, 600000, 6650000) == s.sheet_name(0.0001, 600000, 6650000) == names[0]
        limits = s.sheet_limits(names[0])
        assert [round(v, 3) for v in limits] == [float(v) for v in cosys("sheet", "limits", "EUR89 33", names[0])[0].split()]
        assert limits.min_e <= 600000 <= limits.max_e and limits.min_n <= 6650000 <= limits.max_n
        both = s.sheet_limits([names[0], "no sheet"])
        assert both.failed == 1 and np.isnan(both.max_n[1]) and both.max_n[0] == limits.max_n
        with pytest.raises(kv9cosys.Error):
            s.sheet_name("1:0", 0, 0)


def test_geoid_heights_are_cosys_heights(catalogue, cosys):
    e, n = np.array([597000.0, 560000.0, 1e9]), np.array([6645000.0, 6700000.0, 0.0])
    h = catalogue.geoid_height("EGM96", "EUR89 32", e, n)
    assert h.failed == 1 and np.isnan(h[2])
    expected = [float(v) for v in cosys("geoid", "--decimals", "9", "EGM96", "EUR89 32", stdin=points_text(e[:2], n[:2]))]
    np.testing.assert_allclose(h[:2], expected, rtol=0, atol=1e-9)
    # a model whose grid is not delivered fails every point, as in cosys
    assert catalogue.geoid_height("NN2000", "EUR89 32", e, n).failed == 3
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.geoid_height("No such", "EUR89 32", 0, 0)
    assert raised.value.code == kv9cosys.CODE_NOT_FOUND
