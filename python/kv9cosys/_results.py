"""What the extension hands back: the error, and array results with their
count of failed points. Kept free of the extension so that it can raise and
build these while it loads."""

import numpy as np


class Error(Exception):
    """A failure of the library or of a call of the module.

    text: the library's message (UTF-8); code: one of the CODE_ constants
    (the library's KV9_ERR_ codes)."""

    def __init__(self, text, code):
        super().__init__(text)
        self.text = text
        self.code = code

    def __reduce__(self):  # crosses process boundaries (Dask) whole
        return (Error, (self.text, self.code))


class Result(tuple):
    """The outputs of an array call as a tuple (unpack it: ``lat, lon =
    ...``), each also an attribute by name, with ``failed``: the number of
    points that failed (NaN in every output)."""

    def __new__(cls, names, values, failed):
        self = super().__new__(cls, values)
        self._names = tuple(names)
        self.failed = int(failed)
        return self

    def __getattr__(self, name):
        names = self.__dict__.get("_names", ())
        if name in names:
            return self[names.index(name)]
        raise AttributeError(name)

    def __getnewargs__(self):
        return (self._names, tuple(self), self.failed)

    def __repr__(self):
        fields = ", ".join(f"{n}={v!r}" for n, v in zip(self._names, self))
        return f"Result({fields}, failed={self.failed})"


class Values(np.ndarray):
    """An array output of a call with one output, with ``failed``: the
    number of points that failed (NaN, or None for names). Arrays derived
    from it carry no count."""

    def __array_finalize__(self, obj):
        self.failed = None

    def __reduce__(self):  # pickles as a plain array
        return np.asarray(self).__reduce__()


def values(array, failed):
    out = np.asarray(array).view(Values)
    out.failed = int(failed)
    return out
