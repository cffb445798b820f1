"""Reads the X-macro rows of one of the core's `.def` tables for the tools:
each line that starts an entry must read as one."""

import re


def entries(table, prefix, entry):
    """The match of `entry` (a compiled pattern) for each line of `table` that
    starts with `prefix`, in order; a line that starts an entry but does not
    read as one is an error, and so is a table with no rows."""
    found = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line.startswith(prefix):
                continue
            m = entry.match(line)
            if m is None:
                raise ValueError(f"{table}: malformed row `{line}`")
            found.append(m)
    if not found:
        raise ValueError(f"{table}: no rows")
    return found
