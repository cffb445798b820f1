"""Reads the keyword table (syntax/keywords.def) for the tools that write or
mutate Rust: one row a keyword, in table order, with its class, the edition
that reserves it and its uses."""

import collections
import os
import re

import def_table

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "syntax", "keywords.def")

Row = collections.namedtuple("Row", "text kind edition uses")

ENTRY = re.compile(r'^QUARLO_KEYWORD\("([^"]+)", (Strict|Reserved|Wildcard), (2015|2018|2024), '
                   r"(None|(?:PathSegment|StartsExpr|NotRaw)(?: \| (?:PathSegment|StartsExpr|NotRaw))*)\)$")


def rows():
    """The rows of the table, in order."""
    found = []
    for m in def_table.entries(TABLE, "QUARLO_KEYWORD(", ENTRY):
        text, kind, edition, uses = m.groups()
        uses = frozenset() if uses == "None" else frozenset(uses.split(" | "))
        found.append(Row(text, kind, int(edition), uses))
    return found


def words(kind=None, edition=None, use=None, without=None):
    """The words of the rows of that class, first edition and use, and
    without that use (each filter left out when None), in table order."""
    return [row.text for row in rows()
            if (kind is None or row.kind == kind) and (edition is None or row.edition == edition)
            and (use is None or use in row.uses) and (without is None or without not in row.uses)]
