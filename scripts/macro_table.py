"""Reads the exported macro table (src/macros.def) for the tools that list
the macros: one row a macro, numbered in table order as the core numbers
them."""

import collections
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "macros.def")

Row = collections.namedtuple("Row", "number name rust_name kind handler")

ENTRY = re.compile(r"^QUARLO_MACRO\((\w+), (\w+), (ATTRIBUTE|FUNCTION), ([\w:]+)\)$")


def rows():
    """The rows of the table, in order; a line that starts an entry but does
    not read as one is an error."""
    found = []
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line.startswith("QUARLO_MACRO"):
                continue
            m = ENTRY.match(line)
            if m is None:
                raise ValueError(f"{TABLE}: malformed row `{line}`")
            found.append(Row(len(found), *m.groups()))
    if not found:
        raise ValueError(f"{TABLE}: no rows")
    return found


def number(name):
    """The row number of the row whose C++ name is `name` (`MAIN`, ...)."""
    for row in rows():
        if row.name == name:
            return row.number
    raise KeyError(f"{TABLE} has no row {name}")
