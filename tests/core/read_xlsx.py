#!/usr/bin/python3
"""Print an .xlsx workbook as JSON, read with openpyxl (a reader independent
of the writer under test): sheet names, then every cell of every sheet with
its coordinates, openpyxl data type, value, quote prefix and hidden flag."""
import json
import sys

from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "cells": {}}
for ws in wb.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells.append([c.row, c.column, c.data_type, c.value,
                              bool(c.quotePrefix), bool(c.protection.hidden)])
    out["cells"][ws.title] = cells
json.dump(out, sys.stdout)
