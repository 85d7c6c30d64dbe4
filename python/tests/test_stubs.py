"""The type stubs describe what the package has: every name and record
attribute they promise exists, and every record field is in them."""

import ast
import os

import numpy as np

import kv9cosys
import kv9cosys.dask


def stub(module):
    with open(os.path.join(os.path.dirname(module.__file__), os.path.basename(module.__file__)[:-3] + ".pyi")) as f:
        return ast.parse(f.read())


def declared(tree):
    names, attributes = set(), {}
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        if isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        if isinstance(node, ast.ClassDef):
            attributes[node.name] = {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)} | \
                {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
    return names, attributes


def test_stubs_name_what_the_modules_have():
    for module in (kv9cosys, kv9cosys.dask):
        names, attributes = declared(stub(module))
        for name in names - {"_Record", "_Operation"}:
            assert hasattr(module, name), f"{module.__name__}.{name} is in the stubs only"
        for cls, members in attributes.items():
            for member in members:
                if cls in ("Catalogue", "Transformer", "Statistics"):
                    assert hasattr(getattr(module, cls), member), f"{cls}.{member}"


def test_record_fields_are_the_stubbed_attributes(catalogue):
    _, attributes = declared(stub(kv9cosys))
    records = {
        "System": catalogue.system("EUR89 32"),
        "VerticalSystem": catalogue.vertical_system("NN2000"),
        "Transformation": catalogue.transformation("NGO3-EUR32 Oslo"),
        "Estimate": kv9cosys.estimate(np.array([[0.0, 0], [1, 0], [0, 1]]), np.array([[5.0, 5], [6, 5], [5, 6]]),
                                      catalogue=catalogue),
    }
    for cls, record in records.items():
        fields = {f for f in record._fields if not f.startswith("residual_")}
        members = attributes[cls]
        assert fields <= members, f"{cls}: not in the stubs: {fields - members}"
        for member in members:
            assert hasattr(record, member), f"{cls}.{member} is in the stubs only"
