# Type stubs of kv9cosys for editors and type checkers.
import os
from typing import Any, Iterator, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from ._results import Error as Error, Result as Result, Values as Values

ArrayLike = npt.ArrayLike
PathLike = Union[str, os.PathLike]

CODE_INTERNAL: int
CODE_ARGUMENT: int
CODE_NO_FOLDERS: int
CODE_NOT_FOUND: int
CODE_FILE: int
CODE_BAD_ENTRY: int
CODE_EXISTS: int
CODE_POINT: int
CODE_ENGINE: int
CODE_REPORTED: int

def default_folders() -> Tuple[str, str]: ...

class Statistics(Tuple[int, int]):
    @property
    def transformed(self) -> int: ...
    @property
    def failed(self) -> int: ...

class _Record:
    def close(self) -> None: ...
    @property
    def closed(self) -> bool: ...
    def __enter__(self: Any) -> Any: ...
    def __exit__(self, *exc: Any) -> bool: ...

class System(_Record):
    id: str
    name: str
    sheet_system: str
    zone: int
    datum_id: str
    datum_name: str
    datum_epsg: int
    a_major: float
    a_compr: float
    projection_id: str
    projection_type: int
    projection_name: str
    ref_longitude: float
    ref_latitude: float
    shift_e: float
    shift_n: float
    scale: float
    refraction_coeff: float
    mean_z: Optional[float]
    standard: bool
    default_geoide_h: float
    user_coord_system: str
    epsg: int
    national_id: str
    def __enter__(self) -> "System": ...
    def to_geo(self, e: ArrayLike, n: ArrayLike) -> Result: ...
    def from_geo(self, lat: ArrayLike, lon: ArrayLike, h: Optional[ArrayLike] = ...) -> Result: ...
    def convergence(self, e: ArrayLike, n: ArrayLike) -> Union[Values, float]: ...
    def sheet_name(self, scale: Union[float, str], e: ArrayLike, n: ArrayLike) -> Union[Values, str, None]: ...
    def sheet_limits(self, name: Union[str, Sequence[str], npt.NDArray[Any]]) -> Result: ...

class VerticalSystem(_Record):
    id: str
    name: str
    epsg: int
    national_id: str
    ver_datum: str
    geoide_h_calc_method: int
    geoide_id: str
    geoide_from_ref_sys: bool
    standard: bool

class Transformation(_Record):
    id: str
    from_system: str
    to_system: str
    description: str
    calc_date: str
    type: int
    type_name: str
    reversible: bool
    default: bool
    height: bool
    def __enter__(self) -> "Transformation": ...
    def transform(self, x: ArrayLike, y: ArrayLike, h: Optional[ArrayLike] = ..., inverse: bool = ...) -> Result: ...
    @property
    def statistics(self) -> Statistics: ...
    @property
    def documentation(self) -> str: ...

class Transformer:
    @classmethod
    def from_crs(cls, crs_from: str, crs_to: str, catalogue: Optional["Catalogue"] = ...,
                 allow_ballpark: bool = ...) -> "Transformer": ...
    def transform(self, x: ArrayLike, y: ArrayLike, h: Optional[ArrayLike] = ..., inverse: bool = ...) -> Result: ...
    @property
    def statistics(self) -> Statistics: ...
    @property
    def description(self) -> str: ...
    def close(self) -> None: ...
    @property
    def closed(self) -> bool: ...
    def __enter__(self) -> "Transformer": ...
    def __exit__(self, *exc: Any) -> bool: ...

class Estimate(_Record):
    from_system: str
    to_system: str
    calc_date: str
    common_points: int
    first_axis: str
    parameters: dict[str, float]
    mean_error: Optional[float]
    def __enter__(self) -> "Estimate": ...
    @property
    def residuals(self) -> Result: ...
    def transform(self, x: ArrayLike, y: ArrayLike, inverse: bool = ...) -> Result: ...
    def save(self, id: str, from_system: Optional[str] = ..., to_system: Optional[str] = ...) -> str: ...

class Catalogue:
    def __init__(self, sys: Optional[PathLike] = ..., data: Optional[PathLike] = ...) -> None: ...
    @property
    def sys(self) -> str: ...
    @property
    def data(self) -> str: ...
    def systems(self) -> list[Tuple[str, str]]: ...
    def vertical_systems(self) -> list[Tuple[str, str]]: ...
    def transformations(self, height: bool = ...) -> list[Tuple[str, str]]: ...
    def system(self, id: str) -> System: ...
    def vertical_system(self, id: str) -> VerticalSystem: ...
    @overload
    def find(self, epsg: int, national: None = ..., vertical: bool = ...) -> Union[System, VerticalSystem, None]: ...
    @overload
    def find(self, epsg: None = ..., *, national: str, vertical: bool = ...) -> Union[System, VerticalSystem, None]: ...
    def geoid_height(self, vertical_id: str, horizontal_id: str, e: ArrayLike, n: ArrayLike) -> Union[Values, float]: ...
    def transformation(self, id: str, height: bool = ..., horizontal: Optional[str] = ...) -> Transformation: ...
    def close(self) -> None: ...
    def __enter__(self) -> "Catalogue": ...
    def __exit__(self, *exc: Any) -> bool: ...

def estimate(from_points: Union[PathLike, ArrayLike], to_points: Union[PathLike, ArrayLike], kind: str = ...,
             catalogue: Optional[Catalogue] = ..., from_system: Optional[str] = ..., to_system: Optional[str] = ...,
             ids: Optional[Sequence[Any]] = ..., report: Optional[PathLike] = ...) -> Estimate: ...
