#!/usr/bin/env python3
"""Reads the demo clock of a running Windows build of intro from the memory
of its Wine process: PlaybackClock exactly as the engine derived it from the
wave-out position (intro itself prints nothing).

  read_clock.py PID EXE
      prints seconds, ticks, deltaSeconds, previousSeconds and frameCounter
  read_clock.py PID EXE --wait-playing SECONDS
      waits until playback has started (seconds above 0); exit code 1 if not
  read_clock.py PID EXE --advance SECONDS
      watches the clock for about SECONDS of wall time and prints how far it
      advanced, over how much wall time, in how many frames
"""
import os
import struct
import subprocess
import sys
import time

NM = "x86_64-w64-mingw32-nm"


def symbol_address(exe, name):
    listing = subprocess.run([NM, exe], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == name and fields[1] in "bBdD":
            return int(fields[0], 16)
    sys.exit(f"read_clock: no data symbol {name} in {exe}")


def image_header(exe):
    """The preferred image base and the headers the loader maps unchanged."""
    with open(exe, "rb") as f:
        header = f.read(1024)
    pe = struct.unpack_from("<I", header, 0x3C)[0]
    # PE32+: the optional header follows the 24-byte file header; ImageBase is 24 bytes into it.
    return struct.unpack_from("<Q", header, pe + 24 + 24)[0], header


def loaded_base(pid, exe):
    """Where the image lies in the process: the mapping of the file's first page."""
    inode = os.stat(exe).st_ino
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            if len(fields) >= 6 and fields[2] == "00000000" and int(fields[4]) == inode:
                return int(fields[0].split("-")[0], 16)
    sys.exit(f"read_clock: {exe} is not mapped in process {pid}")


class Clock:
    def __init__(self, pid, exe):
        preferred, header = image_header(exe)
        base = loaded_base(pid, exe)
        # Unbuffered: every read must come from the process, not from a cache.
        self.mem = open(f"/proc/{pid}/mem", "rb", buffering=0)
        self.mem.seek(base)
        if self.mem.read(len(header)) != header:
            sys.exit("read_clock: the process does not hold this image")
        self.address = symbol_address(exe, "PlaybackClock") - preferred + base

    def read(self):
        self.mem.seek(self.address)
        return struct.unpack("<ddddI", self.mem.read(36))


def main():
    pid, exe = int(sys.argv[1]), sys.argv[2]
    clock = Clock(pid, exe)
    mode = sys.argv[3] if len(sys.argv) > 3 else None
    if mode is None:
        print(" ".join(repr(value) for value in clock.read()))
    elif mode == "--wait-playing":
        deadline = time.monotonic() + float(sys.argv[4])
        while clock.read()[0] <= 0.0:
            if time.monotonic() > deadline:
                sys.exit(1)
            time.sleep(0.05)
    elif mode == "--advance":
        # Each new value was read from the device at most one frame before it
        # is seen here, so the first and the last change seen bound the rate.
        duration = float(sys.argv[4])
        changes = []
        last = None
        end = time.monotonic() + duration
        while time.monotonic() < end:
            seconds, _, _, _, frame = clock.read()
            if seconds != last:
                changes.append((time.monotonic(), seconds, frame))
                last = seconds
            time.sleep(0.01)
        if len(changes) < 3:
            sys.exit(f"read_clock: the clock changed {len(changes)} times in {duration} s")
        (t0, s0, f0), (t1, s1, f1) = changes[1], changes[-1]
        print(f"advance {s1 - s0:.3f} wall {t1 - t0:.3f} frames {f1 - f0}")
    else:
        sys.exit(f"read_clock: unknown mode {mode}")


main()
