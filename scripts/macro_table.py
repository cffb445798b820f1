"""Reads the exported macro table (src/macros.def) for the tools that list
the macros: one row a macro, numbered in table order as the core numbers
them."""

import collections
import os
import re

import def_table

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "macros.def")

Row = collections.namedtuple("Row", "number name rust_name kind handler")

ENTRY = re.compile(r"^QUARLO_MACRO\((\w+), (\w+), (ATTRIBUTE|FUNCTION), ([\w:]+)\)$")


def rows():
    """The rows of the table, in order."""
    found = def_table.entries(TABLE, "QUARLO_MACRO", ENTRY)
    return [Row(number, *m.groups()) for number, m in enumerate(found)]


def number(name):
    """The row number of the row whose C++ name is `name` (`MAIN`, ...)."""
    for row in rows():
        if row.name == name:
            return row.number
    raise KeyError(f"{TABLE} has no row {name}")
