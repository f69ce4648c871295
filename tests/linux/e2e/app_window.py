#!/usr/bin/python3
"""A test application: one X window at X,Y (400x300) that announces this
process's pid (_NET_WM_PID) and plays silence through its children: with
"play", one pacat child and one pacat grandchild (through a shell).

Usage: app_window.py NAME X Y [play]. Runs until killed (its process group)."""

import ctypes
import os
import subprocess
import sys
import time

name, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
play = len(sys.argv) > 4 and sys.argv[4] == "play"

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
window = x11.XCreateSimpleWindow(display, root, x, y, 400, 300, 0, 0, 0xFFFFFF)
pid = ctypes.c_ulong(os.getpid())
XA_CARDINAL = 6
x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_PID", 0), XA_CARDINAL, 32, 0,
                    ctypes.byref(pid), 1)
x11.XStoreName(display, window, name.encode())
x11.XMapWindow(display, window)
x11.XFlush(display)

children = []
if play:
    pacat = ["pacat", "--playback", "--raw", "--property=application.name=" + name, "/dev/zero"]
    children.append(subprocess.Popen(pacat))
    children.append(subprocess.Popen(["sh", "-c", " ".join(pacat) + "; true"]))
print("ready", flush=True)
while True:
    time.sleep(60)
