#!/usr/bin/env python3
"""Writes crafted project files that once hurt the program, byte by byte from the file layout.

The layout comes from tests/services/fixtures/qvp_layout.py. Kind 1 is a data table
(tag 301: a table in the older workbook form), kind 3 a result text (tag 201: its HTML).
The project fuzz test replays every .qvp here and mutates them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "services", "fixtures"))
from qvp_layout import item, project, tag  # noqa: E402


def result_text(html: str) -> bytes:
    return project(item(3, [tag(1, b"S\0"), tag(201, html.encode() + b"\0")]))


def write(name: str, data: bytes) -> None:
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# Read /dev/zero until memory ran out.
write("background_dev_zero.qvp", result_text('<body background="/dev/zero">'))
# Loaded files from outside the text.
write("outside_resources.qvp", result_text(
    '<head><link rel="stylesheet" type="text/css" href="/etc/hostname"></head>'
    '<img src="file:///etc/passwd"><img src="/dev/urandom" width="4000" height="4000">'))
# Nested far deeper than any report: the HTML engine takes time quadratic in the depth (20 s
# for 40,000 divs; 20,000 nested tables never finished).
write("nested_divs.qvp", result_text("<div>" * 5000 + "x"))
write("nested_tables.qvp", result_text("<table><tr><td>" * 2000 + "x"))
# A table in the older workbook form whose workbook ends the reading process.
with open(os.path.join(HERE, "..", "workbook", "crash_iconv_stack_underflow.xls"), "rb") as f:
    write("crafted_workbook_table.qvp", project(item(1, [tag(1, b"T\0"), tag(301, f.read())])))
