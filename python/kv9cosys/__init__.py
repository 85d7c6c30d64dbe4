"""kv9cosys for Python: the catalogue's coordinate systems, projections,
transformations and map sheets over NumPy arrays.

    import kv9cosys
    cat = kv9cosys.Catalogue()
    with cat.system("EUR89 32") as utm:
        lat, lon = utm.to_geo(e_array, n_array)

Every array call takes scalars or arrays of any shape (broadcast against
each other) and gives arrays of that shape, NaN where a point failed, with
the count in ``.failed``. Failures of a whole call raise kv9cosys.Error.
Texts are Python str; the library keeps them in Windows-1252.
"""

import os
import tempfile

from ._results import Error, Result, Values
from . import _core, _paths

__all__ = ["Catalogue", "System", "VerticalSystem", "Transformation", "Transformer", "Estimate", "Statistics",
           "estimate", "Error", "Result", "Values", "default_folders"]

# The library's error codes (Error.code).
CODE_INTERNAL = 1
CODE_ARGUMENT = 2
CODE_NO_FOLDERS = 3
CODE_NOT_FOUND = 4
CODE_FILE = 5
CODE_BAD_ENTRY = 6
CODE_EXISTS = 7
CODE_POINT = 8
CODE_ENGINE = 9
CODE_REPORTED = 10


def default_folders():
    """The folders cosys uses: Sys from $KV9COSYS_SYS, else the delivered
    catalogue of this installation; Data $XDG_DATA_HOME/kv9cosys, else
    ~/.local/share/kv9cosys."""
    sys_folder = os.environ.get("KV9COSYS_SYS") or (
        os.path.join(os.path.dirname(__file__), _paths.SYS_FOLDER) if _paths.SYS_FOLDER_RELATIVE
        else _paths.SYS_FOLDER)
    xdg = os.environ.get("XDG_DATA_HOME", "")
    home = os.environ.get("HOME", "")
    if xdg.startswith("/"):
        data = os.path.join(xdg, "kv9cosys")
    elif home.startswith("/"):
        data = os.path.join(home, ".local", "share", "kv9cosys")
    else:
        data = ""
    return os.path.normpath(sys_folder), data


class Statistics(tuple):
    """Points transformed and failed by a transformation so far."""

    def __new__(cls, transformed, failed):
        self = super().__new__(cls, (transformed, failed))
        return self

    transformed = property(lambda self: self[0])
    failed = property(lambda self: self[1])

    def __repr__(self):
        return f"Statistics(transformed={self[0]}, failed={self[1]})"


class _Held:
    """What holds a record or object of the library in ``_core``: released by
    close(), by leaving a ``with`` block or when the holder goes."""

    __slots__ = ()

    def close(self):
        if self._core is not None:
            self._core.close()

    @property
    def closed(self):
        return self._core is None or self._core.closed

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class _Record(_Held):
    """A record of the library: its fields as read-only attributes."""

    __slots__ = ("_core", "_fields")

    def __init__(self, core, fields):
        object.__setattr__(self, "_core", core)
        object.__setattr__(self, "_fields", fields)

    def __getattr__(self, name):
        fields = object.__getattribute__(self, "_fields")
        if name in fields:
            return fields[name]
        raise AttributeError(f"{type(self).__name__} has no attribute {name!r}")

    def __setattr__(self, name, value):
        raise AttributeError(f"{type(self).__name__} is read-only")

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self._fields))

    def __repr__(self):
        ident = self._fields.get("id", "")
        return f"<kv9cosys.{type(self).__name__} {ident!r}{' closed' if self.closed else ''}>"


class System(_Record):
    """A horizontal coordinate system of the catalogue. Attributes: id, name,
    sheet_system, zone, datum_id, datum_name, datum_epsg, a_major, a_compr,
    projection_id, projection_type, projection_name, ref_longitude and
    ref_latitude (degrees), shift_e, shift_n, scale, refraction_coeff, mean_z
    (None when none), standard, default_geoide_h, user_coord_system, epsg,
    national_id."""

    __slots__ = ()

    def to_geo(self, e, n):
        """Latitude and longitude (degrees) of grid points on the system's own
        datum (Krovak: longitude east of Ferro): Result(lat, lon)."""
        return self._core.to_geo(e, n)

    def from_geo(self, lat, lon, h=None):
        """Grid points of EUREF89 latitudes and longitudes (degrees); with
        ellipsoidal heights h also the height on the system's ellipsoid:
        Result(e, n[, h]). Transverse Mercator only."""
        return self._core.from_geo(lat, lon, h)

    def convergence(self, e, n):
        """Meridian convergence (degrees, positive east of the central
        meridian) at grid points: Values."""
        return self._core.convergence(e, n)

    def sheet_name(self, scale, e, n):
        """Names of the sheets at a map scale holding grid points (None where
        none does). scale: 5000 or "1:5000" or a ratio 0.0002; 1 names the
        NGO cell."""
        return self._core.sheet_name(_scale_ratio(scale), e, n)

    def sheet_limits(self, name):
        """Extent of sheets by name: Result(min_e, min_n, max_e, max_n), NaN
        for a name that is no sheet of the system."""
        return self._core.sheet_limits(name)


class VerticalSystem(_Record):
    """A vertical system of the catalogue (its fields only). Attributes: id,
    name, epsg, national_id, ver_datum, geoide_h_calc_method, geoide_id,
    geoide_from_ref_sys, standard."""

    __slots__ = ()


class Transformation(_Record):
    """A transformation of trans.ini. Attributes: id, from_system, to_system,
    description, calc_date, type, type_name, reversible, default, height."""

    __slots__ = ()

    def transform(self, x, y, h=None, inverse=False):
        """Points (x easting, y northing, h height) through the
        transformation or its inverse: Result(x, y[, h])."""
        return self._core.transform(x, y, h, bool(inverse))

    @property
    def statistics(self):
        return Statistics(*self._core.statistics())

    @property
    def documentation(self):
        return self._core.documentation()


class Transformer(_Held):
    """PROJ's best operation between two systems (catalogue Ids or EPSG:n),
    made by Transformer.from_crs. A ballpark operation (a datum or height
    passed on unchanged) is refused unless allow_ballpark."""

    __slots__ = ("_core",)

    def __init__(self, core):
        self._core = core

    @classmethod
    def from_crs(cls, crs_from, crs_to, catalogue=None, allow_ballpark=False):
        if catalogue is None and not (_is_epsg(crs_from) and _is_epsg(crs_to)):
            catalogue = Catalogue()
        core = catalogue._core if catalogue is not None else None
        return cls(_core.transformer(core, str(crs_from), str(crs_to), bool(allow_ballpark)))

    def transform(self, x, y, h=None, inverse=False):
        """Points through the operation (geographic systems: longitude as x,
        latitude as y, degrees): Result(x, y[, h])."""
        return self._core.transform(x, y, h, bool(inverse))

    @property
    def statistics(self):
        return Statistics(*self._core.statistics())

    @property
    def description(self):
        return self._core.description

    def __repr__(self):
        return f"<kv9cosys.Transformer {self._core.source} -> {self._core.target}: {self.description}>"


class Estimate(_Record):
    """Helmert or affine parameters estimated from common points. Attributes:
    from_system, to_system, calc_date, common_points, parameters (name to
    value, as the documentation names them, in the user's axes: first_axis
    'N' or 'E'), mean_error (None without redundancy), residuals."""

    __slots__ = ()

    @property
    def residuals(self):
        """Result(id, x, y, de, dn): every common point's transformed source
        point and its difference from the target point."""
        f = self._fields
        return Result(("id", "x", "y", "de", "dn"),
                      (list(f["residual_ids"]), f["residual_x"], f["residual_y"], f["residual_de"],
                       f["residual_dn"]), 0)

    def transform(self, x, y, inverse=False):
        """Points through the estimated parameters: Result(x, y)."""
        return self._core.transform(x, y, bool(inverse))

    def save(self, id, from_system=None, to_system=None):
        """Saves the estimate as a new transformation of the Data trans.ini
        (never replaces one: Error with CODE_EXISTS); from_system and
        to_system name its systems when the point files named none or
        others. The Id as stored (at most 30 characters)."""
        return self._core.save(id, from_system or "", to_system or "")


class Catalogue:
    """The catalogue in two folders: sys (delivered, read-only) and data (the
    user's; written by saves). None takes the default (default_folders())."""

    __slots__ = ("_core",)

    def __init__(self, sys=None, data=None):
        default_sys, default_data = default_folders()
        self._core = _core.CatalogueCore(os.fspath(sys) if sys is not None else default_sys,
                                         os.fspath(data) if data is not None else default_data)

    @property
    def sys(self):
        return self._core.sys

    @property
    def data(self):
        return self._core.data

    def systems(self):
        """Horizontal systems as (id, name), in file order."""
        return self._core.systems(False)

    def vertical_systems(self):
        return self._core.systems(True)

    def transformations(self, height=False):
        """Transformations of trans.ini as (id, description)."""
        return self._core.transformations(bool(height))

    def system(self, id):
        core = self._core.system(id)
        return System(core, core.fields())

    def vertical_system(self, id):
        return VerticalSystem(None, self._core.vertical_fields(id))

    def find(self, epsg=None, national=None, vertical=False):
        """The system with that EPSG code or national (SOSI) code, or None."""
        if (epsg is None) == (national is None):
            raise Error("give exactly one of epsg= and national=", CODE_ARGUMENT)
        found = self._core.find(str(int(epsg)) if epsg is not None else "", national or "", bool(vertical))
        if found is None:
            return None
        return self.vertical_system(found) if vertical else self.system(found)

    def geoid_height(self, vertical_id, horizontal_id, e, n):
        """Geoid heights (metres) of a vertical system at grid points of a
        horizontal system: Values."""
        return self._core.geoid_height(vertical_id, horizontal_id, e, n)

    def transformation(self, id, height=False, horizontal=None):
        """A transformation of trans.ini; a height transformation (height=True)
        needs the horizontal system of its points."""
        core = self._core.transformation(id, bool(height), horizontal or "")
        return Transformation(core, core.fields())

    def close(self):
        """Nothing to release: records belong to the objects made from it."""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False

    def __repr__(self):
        return f"<kv9cosys.Catalogue sys={self.sys!r} data={self.data!r}>"


def estimate(from_points, to_points, kind="helmert", catalogue=None, from_system=None, to_system=None, ids=None,
             report=None):
    """Estimates Helmert or affine parameters from common points.

    The points are point files (KFI or text object files; the systems they
    name become the estimate's) or arrays of shape (N, 2) of easting and
    northing with the same N; ids names the array points (default 1..N),
    from_system and to_system their systems. report: a path for the
    parameter report."""
    types = {"helmert": 2, "affine": 3}
    if kind not in types:
        raise Error(f"kind is 'helmert' or 'affine', not {kind!r}", CODE_ARGUMENT)
    catalogue = catalogue or Catalogue()
    with tempfile.TemporaryDirectory(prefix="kv9cosys-estimate-") as work:
        paths = []
        for side, points, system in (("from", from_points, from_system), ("to", to_points, to_system)):
            if isinstance(points, (str, bytes, os.PathLike)):
                paths.append(os.fsdecode(points))
            else:
                paths.append(_write_point_file(os.path.join(work, side + ".txt"), points, ids, system))
        core = catalogue._core.estimate(types[kind], paths[0], paths[1], os.fsdecode(report) if report else "")
    return Estimate(core, core.fields())


def _write_point_file(path, points, ids, system):
    """A text object file of the points, in the form the estimation reads."""
    import numpy as np
    xy = np.asarray(points, dtype="float64")
    if xy.ndim != 2 or xy.shape[1] < 2:
        raise Error("points are an array of shape (N, 2): easting, northing", CODE_ARGUMENT)
    names = [str(i) for i in ids] if ids is not None else [str(k + 1) for k in range(len(xy))]
    if len(names) != len(xy):
        raise Error("ids has not one name per point", CODE_ARGUMENT)
    lines = ["[ZELFILE_ASCII]", "_VERSION 2", "_FILETYPE Punkter", "_EXTENT 0 0 1 1"]
    if system:
        lines.append("COSYS " + system)
    lines += ["[P_]", "_EXTENT 0 0 1 1", "_FIELDNAMES S_OBJID;", "[+P_]"]
    for k, (name, (x, y)) in enumerate(zip(names, xy[:, :2])):
        lines += [f":P {k + 1}", "_FIELDVALUES " + name.replace(";", "\\;") + ";", "/XYZ", f"{float(x)!r} {float(y)!r}"]
    lines.append("[END]")
    with open(path, "wb") as f:
        f.write(_core.to_catalogue_text("\r\n".join(lines) + "\r\n"))
    return path


def _is_epsg(name):
    return str(name).upper().startswith("EPSG:")


def _scale_ratio(scale):
    """A map scale as the library takes it: a ratio (0.0002 = 1:5000)."""
    if isinstance(scale, str) and ":" in scale:
        num, den = (float(part) for part in scale.split(":", 1))
        if num <= 0 or den <= 0:
            raise Error(f"{scale!r} is no map scale", CODE_ARGUMENT)
        return num / den
    value = float(scale)
    if not value > 0:
        raise Error(f"{scale!r} is no map scale", CODE_ARGUMENT)
    return 1.0 / value if value > 1 else value
