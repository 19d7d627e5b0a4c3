#!/usr/bin/env python3
"""Reads the demo clock of a running Windows build of intro from the memory
of its Wine process: PlaybackClock exactly as the engine derived it from the
wave-out position (intro itself prints nothing).

  read_clock.py PID EXE
      prints seconds, ticks, deltaSeconds, previousSeconds and frameCounter
  read_clock.py PID EXE --wait-playing SECONDS
      waits until playback has started (seconds above 0); exit code 1 if not
  read_clock.py PID EXE --rate SECONDS
      watches the clock for SECONDS of wall time and prints its pace (the
      median of its rates over one-second stretches), how far it advanced
      and over how much wall time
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
    elif mode == "--rate":
        # Each new value is seen here at most one frame after the engine read
        # the device. The clock's pace is the median of its rates over
        # one-second stretches: a stretch in which the sound itself stalled
        # (the device underran on a busy machine) does not count against it.
        duration = float(sys.argv[4])
        changes = []
        last = None
        end = time.monotonic() + duration
        while time.monotonic() < end:
            seconds = clock.read()[0]
            if seconds != last:
                changes.append((time.monotonic(), seconds))
                last = seconds
            time.sleep(0.005)
        changes = changes[1:]
        if len(changes) < 10:
            sys.exit(f"read_clock: the clock changed only {len(changes)} times in {duration} s")
        if os.environ.get("READ_CLOCK_TRACE"):
            with open(os.environ["READ_CLOCK_TRACE"], "w") as trace:
                for t, value in changes:
                    trace.write(f"{t - changes[0][0]:.3f} {value - changes[0][1]:.3f}\n")
        rates = []
        j = 0
        for i, (t, value) in enumerate(changes):
            while j < len(changes) and changes[j][0] - t < 1.0:
                j += 1
            if j == len(changes):
                break
            rates.append((changes[j][1] - value) / (changes[j][0] - t))
        rates.sort()
        median = rates[len(rates) // 2] if rates else float("nan")
        advance = changes[-1][1] - changes[0][1]
        wall = changes[-1][0] - changes[0][0]
        print(f"pace {median:.4f} advance {advance:.3f} wall {wall:.3f} changes {len(changes)}")
    else:
        sys.exit(f"read_clock: unknown mode {mode}")


main()
