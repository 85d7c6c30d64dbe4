#!/usr/bin/env python3
"""Writes data/sys/egm96_norway.bin, the sample geoid grid of the delivered catalogue.

Source: the EGM96 geoid model (NGA/NASA, public domain), 15' grid of geoid
undulations above the WGS 84 ellipsoid, as distributed in GTX form by Debian's
proj-data package (/usr/share/proj/egm96_15.gtx). The nodes of the box
57..72 N, 4..32 E are copied unchanged (no resampling), so heights from this
file agree with PROJ's EGM96 height (EPSG:5773) up to interpolation.

Output format (little-endian), as the library's grid reader expects:
  0   4 bytes  not interpreted (zero)
  4   6 doubles LatMin, LatMax, LonMin, LonMax, DLat, DLon (decimal degrees)
  52  12 bytes not interpreted (zero)
  64  rows, northernmost first: ColCount floats west to east, then Pad zero bytes,
      Pad = (floor(4*ColCount/64) + 1)*64 - 4*ColCount.

Usage: make_geoid_grid.py [SOURCE.gtx [OUTPUT.bin [EVERY]]]
EVERY (default 1) keeps every EVERY-th node in both directions; the delivered
egm96_norway_1deg.bin is made with 4 (1-degree nodes of the same model), a
second, coarser model for height differences between geoid models.
"""
import os
import struct
import sys

LAT_MIN, LAT_MAX, LON_MIN, LON_MAX, STEP = 57.0, 72.0, 4.0, 32.0, 0.25


def read_gtx(path):
    with open(path, 'rb') as f:
        data = f.read()
    lat0, lon0, dlat, dlon, rows, cols = struct.unpack('>ddddii', data[:40])
    values = struct.unpack('>%df' % (rows * cols), data[40:40 + 4 * rows * cols])
    return lat0, lon0, dlat, dlon, rows, cols, values


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/proj/egm96_15.gtx'
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', 'data', 'sys', 'egm96_norway.bin')
    every = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    lat0, lon0, dlat, dlon, rows, cols, values = read_gtx(source)
    assert dlat == STEP and dlon == STEP, 'expected the 15-minute EGM96 grid'
    step = STEP * every

    n_rows = int(round((LAT_MAX - LAT_MIN) / step)) + 1
    n_cols = int(round((LON_MAX - LON_MIN) / step)) + 1
    pad = (4 * n_cols // 64 + 1) * 64 - 4 * n_cols
    body = bytearray()
    for r in range(n_rows):  # north to south
        lat = LAT_MAX - r * step
        i = int(round((lat - lat0) / dlat))  # GTX rows run south to north
        row = []
        for c in range(n_cols):
            lon = LON_MIN + c * step
            k = int(round((lon - lon0) / dlon)) % cols
            row.append(values[i * cols + k])
        body += struct.pack('<%df' % n_cols, *row) + bytes(pad)
    header = bytes(4) + struct.pack('<6d', LAT_MIN, LAT_MAX, LON_MIN, LON_MAX, step, step) + bytes(12)
    assert len(header) == 64
    with open(out, 'wb') as f:
        f.write(header + body)
    print('%s: %d rows x %d columns, %d bytes' % (out, n_rows, n_cols, len(header) + len(body)))


if __name__ == '__main__':
    main()
