#!/usr/bin/env python3
"""capture renders the show into files a standard decoder reads back exactly.

Usage: capture_test.py CAPTURE_FIXTURE CAPTURE OUTPUT_DIR

CAPTURE_FIXTURE is capture over the starter show (fast to load) with a
soundtrack of noise it writes out on request; CAPTURE is
the real program, used where no content is loaded (bad command lines). Videos
are decoded with ffmpeg: frame counts and durations exact, the sound equal to
the soundtrack's PCM bit for bit, a range captured alone equal to the same
frames of a capture that starts earlier, two runs equal, a still equal to the
video's frame within the codec's error, an interrupt ending in a whole file.
"""
import json
import os
import signal
import subprocess
import sys
import time

FIXTURE, CAPTURE, OUT = sys.argv[1:4]
PCM = os.path.join(OUT, "soundtrack.pcm")
SIZE = (320, 180)
FPS = 30
SAMPLES_PER_TICK = 586.4361702126916


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def run(program, *args, timeout=120):
    return subprocess.run([program, *args], capture_output=True, text=True, timeout=timeout)


def capture(*args):
    result = run(FIXTURE, "--size", "%dx%d" % SIZE, "--fps", str(FPS), *args)
    check(result.returncode == 0, "capture %s: exit %d: %s" % (args, result.returncode, result.stderr))
    return result


def sample_of_frame(n):
    return (2 * n * 44100 + FPS) // (2 * FPS)


def probe(path):
    text = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                           "stream=codec_type,codec_name,nb_read_frames,duration,width,height,pix_fmt:"
                           "format=duration", "-of", "json", path],
                          capture_output=True, text=True, check=True).stdout
    info = json.loads(text)
    streams = {s["codec_type"]: s for s in info["streams"]}
    return streams, float(info["format"]["duration"])


def decode(path, pix_fmt):
    """Every picture of the file as raw bytes, one entry per frame."""
    scale = "scale=in_color_matrix=bt709:in_range=tv:out_range=pc," if pix_fmt == "rgb24" else ""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-vf", scale + "format=" + pix_fmt,
                          "-f", "rawvideo", "-"], capture_output=True, check=True).stdout
    size = SIZE[0] * SIZE[1] * 3 if pix_fmt == "rgb24" else SIZE[0] * SIZE[1] * 3 // 2
    check(len(raw) % size == 0, "%s: decoded %d bytes, not whole frames" % (path, len(raw)))
    return [raw[i:i + size] for i in range(0, len(raw), size)]


def decode_audio(path):
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-acodec",
                           "pcm_s16le", "-"], capture_output=True, check=True).stdout


def png_rgb(path):
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          capture_output=True, check=True).stdout


def soundtrack(first_sample, end_sample):
    with open(PCM, "rb") as f:
        f.seek(4 * first_sample)
        return f.read(4 * (end_sample - first_sample))


def leftovers(directory):
    return [name for name in os.listdir(directory) if name.startswith(".partial-")]


def video_and_sound_are_exact():
    # Ticks 0 to 150 at 30 fps: frames 0-59, two seconds, 88200 samples.
    path = os.path.join(OUT, "two_seconds.mov")
    capture("--to", "150", "--crf", "0", "--audio", "pcm", path)
    streams, duration = probe(path)
    video, audio = streams["video"], streams["audio"]
    check((video["codec_name"], video["pix_fmt"], video["width"], video["height"]) == ("h264", "yuv420p") + SIZE,
          "video stream %s" % video)
    check(int(video["nb_read_frames"]) == 60, "%s frames, expected 60" % video["nb_read_frames"])
    check(abs(float(video["duration"]) - 2.0) < 1e-6, "video lasts %s s" % video["duration"])
    check(abs(duration - 2.0) < 1e-6, "file lasts %s s" % duration)
    check(audio["codec_name"] == "pcm_s16le", "audio codec %s" % audio["codec_name"])
    check(decode_audio(path) == soundtrack(0, 88200), "the sound differs from the soundtrack's PCM")
    return path


def aac_mp4_decodes():
    path = os.path.join(OUT, "two_seconds.mp4")
    capture("--to", "150", path)
    streams, duration = probe(path)
    check(int(streams["video"]["nb_read_frames"]) == 60, "mp4: %s frames" % streams["video"]["nb_read_frames"])
    check(abs(duration - 2.0) < 1e-6, "mp4 lasts %s s" % duration)
    check(streams["audio"]["codec_name"] == "aac", "mp4 audio codec %s" % streams["audio"]["codec_name"])
    # The encoder's priming is cut by the edit list: the decoded sound lasts
    # the video's two seconds to within one AAC frame.
    samples = len(decode_audio(path)) // 4
    check(abs(samples - 88200) <= 1024, "mp4: %d samples of sound" % samples)


def range_alone_equals_the_same_frames_of_a_longer_run(whole):
    # Ticks 75 to 150: frames 30-59 (frame 30 is the first at tick 75 or later).
    alone = os.path.join(OUT, "range_alone.mov")
    capture("--from", "75", "--to", "150", "--crf", "0", "--audio", "pcm", alone)
    again = os.path.join(OUT, "range_again.mov")
    profiled = capture("--from", "75", "--to", "150", "--crf", "0", "--audio", "pcm", "--profile", again)

    whole_frames = decode(whole, "yuv420p")
    alone_frames = decode(alone, "yuv420p")
    check(len(alone_frames) == 30, "the range holds %d frames, expected 30" % len(alone_frames))
    # Lossless H.264: the decoded pictures are the rendered ones, bit for bit.
    for k, frame in enumerate(alone_frames):
        check(frame == whole_frames[30 + k], "frame %d of the range differs from frame %d of the whole" % (k, 30 + k))
    check(decode(again, "yuv420p") == alone_frames, "two captures of the same range differ (the second profiled)")
    check(decode_audio(alone) == soundtrack(sample_of_frame(30), sample_of_frame(60)),
          "the range's sound is not the soundtrack's from frame 30 to 60")
    # The profile table: one row per pass of the show, then the frame's total.
    rows = [line for line in profiled.stdout.splitlines() if line[:5].strip().isdigit()]
    check(len(rows) >= 2 and "frame: mean" in profiled.stdout, "profile output:\n" + profiled.stdout)
    print(profiled.stdout)


def still_equals_the_video_frame(whole):
    # Tick 100 is shown first by frame 40 (39 shows tick 97.8, 40 tick 100.3).
    still = os.path.join(OUT, "still_100.png")
    capture("--still", "100", still)
    picture = png_rgb(still)
    frame = decode(whole, "rgb24")[40]
    check(len(picture) == len(frame), "the still has %d bytes, a frame %d" % (len(picture), len(frame)))
    differences = [abs(a - b) for a, b in zip(picture, frame)]
    mean = sum(differences) / len(differences)
    # Lossless H.264 of 4:2:0: only the colour conversion and the halved
    # chroma resolution stand between the two, a few levels on average.
    check(mean < 3.0, "still and video frame differ by %.2f levels on average" % mean)
    neighbour = decode(whole, "rgb24")[39]
    neighbour_mean = sum(abs(a - b) for a, b in zip(picture, neighbour)) / len(picture)
    print("still vs frame 40: mean %.3f levels; vs frame 39: %.3f" % (mean, neighbour_mean))
    check(mean < neighbour_mean, "the still is closer to frame 39 than to frame 40")


def interrupt_ends_in_a_whole_file():
    path = os.path.join(OUT, "interrupted.mov")
    process = subprocess.Popen([FIXTURE, "--size", "%dx%d" % SIZE, "--fps", str(FPS), "--to", "3000",
                                "--crf", "0", "--audio", "pcm", path], stderr=subprocess.PIPE, text=True)
    partial = os.path.join(OUT, ".partial-interrupted.mov")
    deadline = time.time() + 60
    # Interrupt once frames are being written.
    while time.time() < deadline and process.poll() is None:
        if os.path.exists(partial) and os.path.getsize(partial) > 200000:
            break
        time.sleep(0.05)
    process.send_signal(signal.SIGINT)
    _, errors = process.communicate(timeout=60)
    check(process.returncode == 130, "interrupted capture: exit %s: %s" % (process.returncode, errors))
    check(not os.path.exists(partial) and os.path.exists(path), "no finished file after the interrupt")
    frames = int(errors.split("holds the first ")[1].split()[0])
    streams, duration = probe(path)
    check(0 < frames < 2000, "interrupted after %d frames" % frames)
    check(int(streams["video"]["nb_read_frames"]) == frames,
          "%s frames in the file, %d reported" % (streams["video"]["nb_read_frames"], frames))
    check(decode_audio(path) == soundtrack(0, sample_of_frame(frames)), "the sound does not end with the frames")


def interrupt_while_loading_leaves_nothing():
    path = os.path.join(OUT, "interrupted_early.mp4")
    process = subprocess.Popen([FIXTURE, "--size", "%dx%d" % SIZE, path], stderr=subprocess.PIPE, text=True)
    # The temporary file appears once the output is open, before the loading.
    partial = os.path.join(OUT, ".partial-interrupted_early.mp4")
    deadline = time.time() + 30
    while time.time() < deadline and process.poll() is None and not os.path.exists(partial):
        time.sleep(0.01)
    process.send_signal(signal.SIGINT)
    _, errors = process.communicate(timeout=60)
    check(process.returncode == 130, "interrupt while loading: exit %s: %s" % (process.returncode, errors))
    check(not os.path.exists(path) and not leftovers(OUT), "a file was left after an interrupt while loading")


# (arguments, exit code, text the one-line message must hold)
BAD_COMMAND_LINES = [
    (["--size", "320x181", "out.mp4"], 2, "--size"),
    (["--size", "big", "out.mp4"], 2, "--size"),
    (["--quality", "Great", "out.mp4"], 2, "--quality"),
    (["--fps", "0", "out.mp4"], 2, "--fps"),
    (["--from", "-3", "out.mp4"], 2, "--from"),
    (["--from", "20", "--to", "10", "out.mp4"], 2, "--to must lie after --from"),
    (["--crf", "52", "out.mp4"], 2, "--crf"),
    (["--audio", "mp3", "out.mp4"], 2, "--audio"),
    (["--preset", "quick", "out.mp4"], 2, "--preset"),
    (["--bogus", "out.mp4"], 2, "unknown option"),
    (["out.mp4", "other.mp4"], 2, "one output file"),
    ([], 2, "one output file"),
    (["--still", "10", "--from", "5", "still.png"], 2, "--still"),
    (["--render-only", "out.mp4"], 2, "--render-only"),
    (["--audio", "pcm", "out.mp4"], 1, "PCM"),
    (["out.unknown-extension"], 1, "container"),
    (["--from", "99999", "out.mp4"], 1, "no frame"),
    (["--still", "99999", "still.png"], 1, "ended"),
    (["no-such-directory/out.mp4"], 1, "cannot write"),
    (["--still", "10", "no-such-directory/still.png"], 1, "cannot write"),
]


def bad_command_lines_fail_cleanly():
    directory = os.path.join(OUT, "bad")
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    for args, code, text in BAD_COMMAND_LINES:
        result = subprocess.run([CAPTURE, *args], capture_output=True, text=True, cwd=directory, timeout=30)
        first = result.stderr.splitlines()[0] if result.stderr else ""
        check(result.returncode == code, "%s: exit %d, expected %d (%s)" % (args, result.returncode, code, first))
        check(first.startswith("capture: ") and text in first, "%s: message %r" % (args, result.stderr))
        check(os.listdir(directory) == [], "%s left %s behind" % (args, os.listdir(directory)))
    result = subprocess.run([CAPTURE, "--help"], capture_output=True, text=True, timeout=30)
    check(result.returncode == 0 and "--still" in result.stdout, "--help: %s" % result.stdout)


def timed(title, step, *args):
    start = time.time()
    result = step(*args)
    print("%s: %.1f s" % (title, time.time() - start))
    return result


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        path = os.path.join(OUT, name)
        if os.path.isfile(path):
            os.remove(path)
    subprocess.run([FIXTURE, "--write-soundtrack", PCM], check=True)
    timed("bad command lines", bad_command_lines_fail_cleanly)
    whole = timed("video and sound", video_and_sound_are_exact)
    timed("aac in mp4", aac_mp4_decodes)
    timed("range alone", range_alone_equals_the_same_frames_of_a_longer_run, whole)
    timed("still", still_equals_the_video_frame, whole)
    timed("interrupt", interrupt_ends_in_a_whole_file)
    timed("interrupt while loading", interrupt_while_loading_leaves_nothing)
    check(not leftovers(OUT), "temporary files left: %s" % leftovers(OUT))
    print("capture: all checks passed")


if __name__ == "__main__":
    main()
