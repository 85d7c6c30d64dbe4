"""Fixtures of the Python suite: the delivered catalogue with a Data folder
of the test's own, and cosys on the same folders as the C interface's own
answer to hold the module against."""

import os
import shutil
import subprocess

import pytest

import kv9cosys

SOURCE = os.environ.get("KV9_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SYS = os.path.normpath(os.path.join(SOURCE, "data", "sys"))
COSYS = os.environ.get("KV9_COSYS", os.path.join(SOURCE, "build", "tools", "cosys", "cosys"))


def pytest_configure(config):
    config.addinivalue_line("markers", "cluster: runs on a distributed.LocalCluster of two worker processes")


@pytest.fixture
def data(tmp_path):
    folder = tmp_path / "data"
    folder.mkdir()
    return folder


@pytest.fixture
def catalogue(data):
    return kv9cosys.Catalogue(SYS, data)


@pytest.fixture
def cosys(data):
    """Runs cosys on the catalogue's folders: its standard output lines, or
    the CompletedProcess with check=False."""

    def run(*args, stdin=None, check=True):
        done = subprocess.run([COSYS, "--sys", SYS, "--data", str(data), *args], input=stdin,
                              capture_output=True, text=True)
        if not check:
            return done
        assert done.returncode == 0, done.stderr
        return [line for line in done.stdout.splitlines() if line and not line.startswith("#")]

    return run


def points_text(*columns):
    """Point lines 'x y ...' with every digit Python keeps (repr)."""
    return "".join(" ".join(repr(float(v)) for v in row) + "\n" for row in zip(*columns))
