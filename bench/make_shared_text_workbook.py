#!/usr/bin/python3
"""Writes the shared-text workbook of the import benchmark: 65,536 cells (1,024 rows of 64) that
all name one string of 8,000 characters, and one short text; about 935 KB.

usage: make_shared_text_workbook.py OUTPUT.xls
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "services" / "fixtures"))
from make_workbook import compound_file, shared_text  # noqa: E402

if len(sys.argv) != 2:
    sys.exit(__doc__.strip())
output = Path(sys.argv[1])
try:
    output.write_bytes(compound_file(shared_text(1024, 64)))
except OSError as error:
    sys.exit(f"cannot write {output}: {error.strerror}")
print(f"wrote {output} ({output.stat().st_size:,} bytes)")
