#!/usr/bin/env python3
"""Writes crafted project files that once hurt the program, byte by byte from the file layout.

Header: "qvp\\0", CRC-32/BZIP2 of bytes 8..end, major, minor (int32 little-endian).
Item: kind, reserved word, tag count, then tags (id, length, value). Kind 1 is a data table
(tag 301: a table in the older workbook form), kind 3 a result text (tag 201: its HTML).
The project fuzz test replays every .qvp here and mutates them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crc32_bzip2(data: bytes) -> int:
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else (crc << 1)
            crc &= 0xFFFFFFFF
    return crc ^ 0xFFFFFFFF


assert crc32_bzip2(b"123456789") == 0xFC891918


def i32(v: int) -> bytes:
    return struct.pack("<i", v)


def tag(tag_id: int, value: bytes) -> bytes:
    return i32(tag_id) + i32(len(value)) + value


def item(kind: int, tags: list) -> bytes:
    return i32(kind) + i32(0) + i32(len(tags)) + b"".join(tags)


def project(body: bytes, major: int = 5, minor: int = 6) -> bytes:
    after_crc = i32(major) + i32(minor) + body
    return b"qvp\0" + struct.pack("<I", crc32_bzip2(after_crc)) + after_crc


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
