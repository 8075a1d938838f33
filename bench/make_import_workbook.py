#!/usr/bin/python3
"""Writes the workbook of the import benchmark with python3-xlwt: 250,000 rows of a value and a
weight, in four sheets of 62,500 rows (a sheet of this format holds at most 65,536 rows).

usage: make_import_workbook.py OUTPUT.xls
"""
import random
import sys

if len(sys.argv) != 2:
    sys.exit(__doc__)

import xlwt

random.seed(17)
book = xlwt.Workbook()
for s in range(4):
    sheet = book.add_sheet("Part%d" % (s + 1))
    sheet.write(0, 0, "value")
    sheet.write(0, 1, "weight")
    for r in range(1, 62501):
        sheet.write(r, 0, random.gauss(50.0, 12.0))
        sheet.write(r, 1, random.randint(1, 20))
book.save(sys.argv[1])
