#!/usr/bin/env python3
"""Waits until a system tray host owns the tray selection on $DISPLAY.

Usage: wait_for_tray.py [SECONDS]   (default 10)
Exits 0 once the selection has an owner, 1 with a message on timeout.
"""
import ctypes
import os
import sys
import time

timeout = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultScreen.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

display_name = os.environ.get("DISPLAY", "")
display = xlib.XOpenDisplay(None)
if not display:
    sys.exit(f"wait_for_tray: cannot open display '{display_name}'")
try:
    selection = b"_NET_SYSTEM_TRAY_S%d" % xlib.XDefaultScreen(display)
    atom = xlib.XInternAtom(display, selection, False)
    deadline = time.monotonic() + timeout
    while not xlib.XGetSelectionOwner(display, atom):
        if time.monotonic() > deadline:
            sys.exit(f"wait_for_tray: no system tray host on display '{display_name}' "
                     f"after {timeout:g} s (is trayer installed and starting?)")
        time.sleep(0.05)
finally:
    xlib.XCloseDisplay(display)
