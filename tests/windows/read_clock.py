#!/usr/bin/env python3
"""Reads the demo clock of a running Windows build of intro from the memory
of its Wine process: PlaybackClock exactly as the engine derived it from the
wave-out position (intro itself prints nothing).

  read_clock.py PID EXE
      prints seconds, ticks, deltaSeconds, previousSeconds and frameCounter
  read_clock.py PID EXE --wait-playing SECONDS
      waits until playback has started (seconds above 0); exit code 1 if not
  read_clock.py PID EXE --follow SECONDS SOUNDTRACK_PCM SOURCE [STALLS]
      watches the clock for SECONDS while recording SOURCE, the monitor of
      the sound server's sink, and judges the clock against what the server
      played of the soundtrack (found in the recording by its bytes), not
      against wall time: a busy machine makes the sound stall now and then,
      and the clock must stall with it. STALLS times the process is stopped
      for 0.5 s on the way, so that the sound surely stalls. Prints the
      clock's pace against the played sound (least squares), how far the
      clock is from it (median, most ahead, most behind, in seconds), how
      much was played over how much wall time, and how many clock values
      were compared. Each new clock value is compared as soon as it is seen;
      the watch goes on past SECONDS until there are enough of them.
"""
import os
import signal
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


RATE = 44100
FRAME_BYTES = 4
BLOCK_FRAMES = 1024
BLOCK_BYTES = BLOCK_FRAMES * FRAME_BYTES
MIN_CHANGES = 12
MAX_DURATION = 60.0


def record_and_watch(clock, pid, duration, source, stalls):
    """Records SOURCE and reads the clock for DURATION seconds, and on (up to
    a minute) until the clock has changed MIN_CHANGES times: a busy machine
    may render only a frame or two a second. Returns the recording, (arrival
    time, bytes so far) per read of it, and (time, seconds) per new clock
    value, taken as soon as it is seen. With STALLS, the process is stopped
    for 0.5 s that many times, evenly spread over DURATION."""
    recorder = subprocess.Popen(
        ["parec", f"--device={source}", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=2",
         "--latency-msec=10"], stdout=subprocess.PIPE, bufsize=0)
    fd = recorder.stdout.fileno()
    os.set_blocking(fd, False)
    recording = bytearray()
    arrivals = []
    changes = []
    last = None
    start = time.monotonic()
    stall_at = [start + duration * (i + 1) / (stalls + 1) for i in range(stalls)]
    stopped_until = None
    try:
        while True:
            now = time.monotonic()
            if stopped_until is None and not stall_at and now >= start + duration and (
                    len(changes) >= MIN_CHANGES or now >= start + MAX_DURATION):
                break
            try:
                while True:
                    data = os.read(fd, 1 << 16)
                    if not data:
                        break
                    recording += data
                    arrivals.append((time.monotonic(), len(recording)))
            except BlockingIOError:
                pass
            if stopped_until is None and stall_at and now >= stall_at[0]:
                stall_at.pop(0)
                os.kill(pid, signal.SIGSTOP)
                stopped_until = now + 0.5
            elif stopped_until is not None and now >= stopped_until:
                os.kill(pid, signal.SIGCONT)
                stopped_until = None
            seconds = clock.read()[0]
            if seconds != last:
                changes.append((time.monotonic(), seconds))
                last = seconds
            time.sleep(0.002)
    finally:
        # Never leave the process stopped, whatever went wrong here.
        if stopped_until is not None:
            os.kill(pid, signal.SIGCONT)
        recorder.kill()
        recorder.wait()
    # The first value was there before the watch began: when it was set is unknown.
    return recording, arrivals, changes[1:]


def played_positions(recording, pcm):
    """The soundtrack frame each recorded block starts with, or None for a
    block that is silent or not a piece of the soundtrack (a stall began or
    ended in it)."""
    positions = []
    guess = None
    window = 20 * RATE * FRAME_BYTES
    for b in range(len(recording) // BLOCK_BYTES):
        block = bytes(recording[b * BLOCK_BYTES:(b + 1) * BLOCK_BYTES])
        found = -1
        if block.count(0) != len(block):
            if guess is not None and pcm[guess:guess + BLOCK_BYTES] == block:
                found = guess
            else:
                low = 0 if guess is None else max(0, guess - window)
                high = len(pcm) if guess is None else guess + window
                found = pcm.find(block, low, high)
                # Frame-aligned matches only.
                while found >= 0 and found % FRAME_BYTES != 0:
                    found = pcm.find(block, found + 1, high)
        if found >= 0:
            positions.append(found // FRAME_BYTES)
            guess = found + BLOCK_BYTES
        else:
            positions.append(None)
    return positions


def follow(clock, pid, duration, pcm_path, source, stalls):
    with open(pcm_path, "rb") as f:
        pcm = f.read()
    recording, arrivals, changes = record_and_watch(clock, pid, duration, source, stalls)
    if not arrivals:
        sys.exit("read_clock: nothing was recorded from " + source)
    # Recorded frame k left the sink at about start + k / RATE: the earliest
    # arrival of data, less its frame count, bounds start from above (data
    # cannot arrive before the sink played it).
    start = min(t - count / FRAME_BYTES / RATE for t, count in arrivals)
    positions = played_positions(recording, pcm)
    # Each new clock value against the sound played when it was seen: the
    # engine sets the clock from the device as a frame begins, so a value
    # read later in the frame would look late by the frame's length.
    pairs = []
    for t, seconds in changes:
        k = int(round((t - start) * RATE))
        b = k // BLOCK_FRAMES
        if seconds <= 0.0 or b < 1 or b >= len(positions) or positions[b] is None:
            continue
        # The block must continue the one before it (no stall in between).
        if positions[b - 1] is None or positions[b - 1] + BLOCK_FRAMES != positions[b]:
            continue
        pairs.append(((positions[b] + k - b * BLOCK_FRAMES) / RATE, seconds))
    if len(pairs) < MIN_CHANGES // 2:
        sys.exit(f"read_clock: only {len(pairs)} new clock values fell where the soundtrack was recorded "
                 f"({len(changes)} new values in all)")
    n = len(pairs)
    mean_p = sum(p for p, _ in pairs) / n
    mean_c = sum(c for _, c in pairs) / n
    sxx = sum((p - mean_p) ** 2 for p, _ in pairs)
    sxy = sum((p - mean_p) * (c - mean_c) for p, c in pairs)
    pace = sxy / sxx
    offsets = sorted(c - p for p, c in pairs)
    median = offsets[n // 2]
    matched = [p for p in positions if p is not None]
    played = (max(matched) - min(matched) + BLOCK_FRAMES) / RATE if matched else 0.0
    wall = len(recording) / FRAME_BYTES / RATE
    if os.environ.get("READ_CLOCK_TRACE"):
        with open(os.environ["READ_CLOCK_TRACE"], "w") as trace:
            for p, c in pairs:
                trace.write(f"{p:.4f} {c:.4f}\n")
    print(f"pace {pace:.4f} offset {median:.3f} ahead {offsets[-1]:.3f} behind {-offsets[0]:.3f} "
          f"played {played:.3f} wall {wall:.3f} compared {n}")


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
    elif mode == "--follow":
        stalls = int(sys.argv[7]) if len(sys.argv) > 7 else 0
        follow(clock, pid, float(sys.argv[4]), sys.argv[5], sys.argv[6], stalls)
    else:
        sys.exit(f"read_clock: unknown mode {mode}")


main()
