"""kv9cosys on Dask: a projection or a transformation mapped over a Dask
array or dataframe partition by partition.

    import dask.array as da
    import kv9cosys, kv9cosys.dask as kd

    op = kd.projection("EUR89 32", "to_geo")          # or kd.transformation(...)
    lat, lon = kd.apply(op, e, n)                      # Dask arrays in, Dask arrays out
    df = kd.apply_frame(op, df, ("e", "n"), ("lat", "lon"))

An operation is a small picklable description: each worker opens the
catalogue and the record itself, once per process, and keeps it for the
following partitions. The catalogue's folders must be reachable from every
worker: either the same paths on every machine (a shared file system; the
default, the folders of `catalogue`), or ship=True, which sends the files of
the two folders with the task and writes them once into a private folder of
each worker's machine. Results are NaN where a point failed, as in one
process, and bit for bit the same.
"""

import hashlib
import os
import tempfile
import threading

import numpy as np

__all__ = ["projection", "transformation", "transformer", "apply", "apply_frame"]


class _Folders:
    """The catalogue as every worker reaches it: the paths (shared file
    system) or the files themselves (shipped)."""

    def __init__(self, catalogue, ship):
        import kv9cosys
        catalogue = catalogue or kv9cosys.Catalogue()
        self.sys, self.data = catalogue.sys, catalogue.data
        self.files = None
        if ship:
            self.files = {"sys": _read_folder(self.sys), "data": _read_folder(self.data)}

    def key(self):
        if self.files is None:
            return ("shared", self.sys, self.data)
        digest = hashlib.sha256()
        for side in ("sys", "data"):
            for name in sorted(self.files[side]):
                digest.update(f"{side}/{name}\0".encode())
                digest.update(self.files[side][name])
        return ("shipped", digest.hexdigest())

    def catalogue(self):
        import kv9cosys
        if self.files is None:
            return kv9cosys.Catalogue(self.sys, self.data)
        return kv9cosys.Catalogue(*_unpack(self.key()[1], self.files))


def _read_folder(folder):
    """The regular files directly in a folder, by name (a missing folder has
    none)."""
    files = {}
    if folder and os.path.isdir(folder):
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    files[name] = f.read()
    return files


def _unpack(digest, files):
    """The shipped folders on this machine, written once: <tmp>/kv9cosys-
    shipped-<digest>/{sys,data} beside a ProjData link to this machine's
    PROJ data, where the library looks for it."""
    from . import _core
    root = os.path.join(tempfile.gettempdir(), "kv9cosys-shipped-" + digest[:32])
    if not os.path.isdir(root):
        # Written aside and renamed into place: a second process on the
        # machine either sees the whole folder or writes its own copy.
        work = tempfile.mkdtemp(prefix=".kv9cosys-shipping-", dir=tempfile.gettempdir())
        for side in ("sys", "data"):
            os.makedirs(os.path.join(work, side))
            for name, content in files[side].items():
                with open(os.path.join(work, side, name), "wb") as f:
                    f.write(content)
        proj = _core.proj_data_folder()
        if proj:
            os.symlink(proj, os.path.join(work, "ProjData"))
        try:
            os.rename(work, root)
        except OSError:
            import shutil
            shutil.rmtree(work, ignore_errors=True)
    return os.path.join(root, "sys"), os.path.join(root, "data")


# What this process has opened, by operation: the catalogue and the record
# stay open for the next partitions.
_opened = {}
_opening = threading.Lock()


class _Operation:
    """A projection or transformation as a task carries it."""

    def __init__(self, kind, name, args, folders, outputs):
        self.kind, self.name, self.args, self.folders, self.outputs = kind, name, args, folders, outputs

    def _key(self):
        return (self.kind, self.name, self.args, self.folders.key())

    def open(self):
        key = self._key()
        with _opening:
            record = _opened.get(key)
            if record is None:
                record = _opened[key] = self._make()
            return record

    def _make(self):
        import kv9cosys
        if self.kind == "transformer":
            catalogue = None if all(str(a).upper().startswith("EPSG:") for a in self.args[:2]) \
                else self.folders.catalogue()
            return kv9cosys.Transformer.from_crs(self.args[0], self.args[1], catalogue, self.args[2])
        catalogue = self.folders.catalogue()
        if self.kind == "system":
            return catalogue.system(self.args[0])
        return catalogue.transformation(*self.args)

    def compute(self, *columns, **options):
        """The outputs for NumPy inputs, in this process, as a tuple."""
        record = self.open()
        result = getattr(record, self.name)(*columns, **options)
        return result if isinstance(result, tuple) else (result,)

    def __call__(self, *blocks, **options):
        result = self.compute(*blocks, **options)
        return np.stack([np.asarray(r, dtype="float64") for r in result])

    def __repr__(self):
        return f"kv9cosys.dask operation {self.kind} {self.args!r} .{self.name}"


_PROJECTIONS = {"to_geo": 2, "from_geo": 2, "convergence": 1}


def projection(system, what="to_geo", catalogue=None, ship=False):
    """A projection of a horizontal system: what is "to_geo" (e, n to lat,
    lon), "from_geo" (lat, lon[, h] to e, n[, h]) or "convergence"."""
    if what not in _PROJECTIONS:
        raise ValueError(f"what is one of {sorted(_PROJECTIONS)}, not {what!r}")
    return _Operation("system", what, (system,), _Folders(catalogue, ship), _PROJECTIONS[what])


def transformation(id, height=False, horizontal=None, catalogue=None, ship=False):
    """A transformation of trans.ini (see Catalogue.transformation)."""
    return _Operation("transformation", "transform", (id, bool(height), horizontal), _Folders(catalogue, ship), 2)


def transformer(crs_from, crs_to, allow_ballpark=False, catalogue=None, ship=False):
    """PROJ's operation between two systems (see Transformer.from_crs)."""
    return _Operation("transformer", "transform", (str(crs_from), str(crs_to), bool(allow_ballpark)),
                      _Folders(catalogue, ship), 2)


def apply(op, *arrays, inverse=False):
    """The operation over Dask arrays (broadcast against each other, chunked
    as the first): a tuple of Dask arrays, one per output, NaN where a point
    failed."""
    import dask.array as da
    arrays = da.broadcast_arrays(*[da.asarray(a).astype("float64") for a in arrays])
    arrays = [a.rechunk(arrays[0].chunks) for a in arrays]
    count = op.outputs + (1 if len(arrays) == 3 else 0)  # a height in, a height out
    options = {"inverse": True} if inverse else {}
    stacked = da.map_blocks(op, *arrays, dtype="float64", new_axis=0,
                            chunks=((count,),) + arrays[0].chunks, **options)
    return tuple(stacked[i] for i in range(count))


def _frame_partition(part, op, inputs, outputs, options):
    columns = [part[c].to_numpy(dtype="float64") for c in inputs]
    result = op.compute(*columns, **options) if len(part) else [np.empty(0)] * len(outputs)
    part = part.copy()
    for name, values in zip(outputs, result):
        part[name] = np.asarray(values, dtype="float64")
    return part


def apply_frame(op, frame, inputs, outputs, inverse=False):
    """The operation over the columns `inputs` of a Dask dataframe, partition
    by partition; the outputs become the columns `outputs` (new or
    replaced) of the dataframe returned."""
    meta = frame._meta.copy()
    for name in outputs:
        meta[name] = np.empty(0, dtype="float64")
    options = {"inverse": True} if inverse else {}
    return frame.map_partitions(_frame_partition, op, tuple(inputs), tuple(outputs), options, meta=meta)
