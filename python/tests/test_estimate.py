"""Parameter estimation from arrays and point files: the parameters of a
known similarity come back, cosys estimates the same from the same files,
and saving writes a new transformation once."""

import math

import numpy as np
import pytest

import kv9cosys

# Common points of a plane similarity: scale 1.0001, rotation 0.01 rad, and
# a shift, with millimetre noise at points 3 and 5 for the mean error.
FROM = np.array([[1000.0, 2000.0], [5000.0, 2500.0], [4000.0, 8000.0], [800.0, 7000.0], [3000.0, 5000.0]])
SCALE, ANGLE, SHIFT = 1.0001, 0.01, np.array([600000.0, 6640000.0])
NOISE = np.array([[0, 0], [0, 0], [0.003, -0.002], [0, 0], [-0.001, 0.004]])


def similarity(points):
    c, s = SCALE * math.cos(ANGLE), SCALE * math.sin(ANGLE)
    return np.stack([SHIFT[0] + c * points[:, 0] - s * points[:, 1],
                     SHIFT[1] + s * points[:, 0] + c * points[:, 1]], axis=1)


TO = similarity(FROM) + NOISE


@pytest.mark.parametrize("kind, count", [("helmert", 4), ("affine", 6)])
def test_estimate_from_arrays_finds_the_similarity(catalogue, kind, count):
    with kv9cosys.estimate(FROM, TO, kind, catalogue, from_system="NGO III", to_system="EUR89 32") as est:
        assert (est.from_system, est.to_system, est.common_points) == ("NGO III", "EUR89 32", 5)
        assert len(est.parameters) == count
        out = est.transform(FROM[:, 0], FROM[:, 1])
        np.testing.assert_allclose(np.stack(out, axis=1), similarity(FROM), rtol=0, atol=0.005)
        ids, x, y, de, dn = est.residuals
        assert ids == ["1", "2", "3", "4", "5"]
        assert 0 < est.mean_error < 0.01
        assert np.abs(de).max() < 0.005 and np.abs(dn).max() < 0.005
    assert est.closed


def test_estimate_is_cosys_estimate_on_the_same_files(catalogue, cosys, tmp_path):
    from kv9cosys import _write_point_file
    a = _write_point_file(str(tmp_path / "a.txt"), FROM, ["p1", "p2", "p3", "p4", "p5"], "NGO III")
    b = _write_point_file(str(tmp_path / "b.txt"), TO, ["p1", "p2", "p3", "p4", "p5"], "EUR89 32")
    est = kv9cosys.estimate(a, b, "helmert", catalogue)
    shown = {}
    for line in cosys("estimate", "--type", "helmert", a, b):
        parts = line.split()
        if parts[0] in est.parameters:
            shown[parts[0]] = float(parts[-1])
    assert shown.keys() == est.parameters.keys()
    for name, value in est.parameters.items():
        assert value == pytest.approx(shown[name], abs=1e-4 if name.endswith("0") else 1e-12)
    assert est.residuals.id == ["p1", "p2", "p3", "p4", "p5"]


def test_estimate_failures_raise(catalogue):
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.estimate(FROM[:1], TO[:1], "helmert", catalogue)  # one common point
    assert raised.value.text
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.estimate(FROM, TO, "projective", catalogue)
    assert raised.value.code == kv9cosys.CODE_ARGUMENT
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.estimate("/no/such/file.txt", TO, "helmert", catalogue)


def test_save_writes_a_new_transformation_once(catalogue, data):
    est = kv9cosys.estimate(FROM, TO, "helmert", catalogue)
    assert est.save("Fit Oslo ø", "NGO III", "EUR89 32") == "Fit Oslo ø"
    with catalogue.transformation("Fit Oslo ø") as t:
        assert (t.from_system, t.to_system, t.type_name) == ("NGO III", "EUR89 32", "Helmert")
        np.testing.assert_allclose(np.stack(t.transform(FROM[:, 0], FROM[:, 1]), axis=1),
                                   np.stack(est.transform(FROM[:, 0], FROM[:, 1]), axis=1), rtol=0, atol=1e-4)
    assert (data / "trans.ini").exists()
    with pytest.raises(kv9cosys.Error) as raised:
        est.save("Fit Oslo ø", "NGO III", "EUR89 32")
    assert raised.value.code == kv9cosys.CODE_EXISTS
