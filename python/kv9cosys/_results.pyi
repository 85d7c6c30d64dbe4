from typing import Any, Sequence, Tuple

import numpy as np

class Error(Exception):
    text: str
    code: int
    def __init__(self, text: str, code: int) -> None: ...

class Result(Tuple[Any, ...]):
    failed: int
    def __new__(cls, names: Sequence[str], values: Sequence[Any], failed: int) -> "Result": ...
    def __getattr__(self, name: str) -> Any: ...

class Values(np.ndarray):
    failed: int | None

def values(array: Any, failed: int) -> Values: ...
