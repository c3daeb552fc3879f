#!/usr/bin/python3
"""The preview as a person sees it: zantor --preview of a few boards, opened in headless
Chromium, checked on the rendered pages and on their screenshots.

For each board: every page loads without a script error and the index links every page; each
screen ([data-screen]) is shown at the largest whole multiple of its frame that fits the page
(2 x for 640 px in a window 1,600 px wide, 4 x for a 40-column screen's 320 px), its picture of EGA colours only and, on the screenshot, as the browser shows it; no page
scrolls sideways in a window 390 px wide; each ASC screen's text is the menu with its Ctrl-A
codes removed, each character has the colours its codes give, in the text layer and in the
picture's cells, and a list longer than a 24-row screen marks where the BBS pauses; a menu
with a narrow form (<name>.40col.asc) shows it too, on a screen of 40 columns, its text that
file's; each RIP
button's box is that of its |1U command, its face of its style's surface colour in the
picture, with the recess's black line at x1 + 1 for an entry button; each RIP text's ink ends
where the RIP fonts' widths say; a sysop's own GRPS.ASC is the screen drawn for GRPS, and
said to be his, as is his own TEXT1.40COL.ASC; and each per-caller view lists only its own callers' entries, numbered 1, 2,
3 ...

The expectations are worked out here from the menu files a run writes, independently of the
program. Prints "SKIP: ..." and succeeds where Chromium is not installed.
"""

import argparse
import base64
import concurrent.futures
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The PNG reader of the tool that matches the RIP screens with the terminal's screenshots
# (imported without leaving compiled files in the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "rip_match"))
from rip_match import decode_png  # noqa: E402

FAILURES = []
CHECKED = {"pages": 0, "ASC screens": 0, "ASC cells": 0, "buttons": 0, "button faces": 0,
           "texts": 0, "screens scaled": 0, "pauses": 0, "narrow pages": 0, "per-caller views": 0,
           "own files shown": 0, "narrow screens": 0}


def fail(where, text):
    FAILURES.append(f"{where}: {text}")


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


# --- Chromium ------------------------------------------------------------------------------

def chromium_run(chromium, arguments, url):
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--no-first-run", "--force-device-scale-factor=1",
                   "--user-data-dir=" + profile] + arguments + [url]
        result = subprocess.run(command, capture_output=True, timeout=120, cwd=profile)
        return result


def dump_report(chromium, page, width=1600):
    result = chromium_run(chromium, ["--dump-dom", "--virtual-time-budget=2000",
                                     "--window-size=%d,900" % width], "file://" + page + "#check")
    dom = result.stdout.decode("utf-8", "replace")
    found = re.search(r'<pre id="check-results">(.*?)</pre>', dom, re.S)
    if not found:
        return None
    return json.loads(html.unescape(found.group(1)))


def screenshot(chromium, page, which, png, size):
    chromium_run(chromium, ["--screenshot=" + png, "--window-size=%d,%d" % size],
                 "file://" + page + "#shot=" + which)
    return read_png(png)


def read_png(path):
    with open(path, "rb") as file:
        return decode_png(file.read())


# --- What the menu files say, worked out here ----------------------------------------------

PC_COLORS = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500",
             "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF",
             "#FFFF55", "#FFFFFF"]
CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def rgb(css):
    if css.startswith("#"):
        return tuple(int(css[i:i + 2], 16) for i in (1, 3, 5))
    return tuple(int(v) for v in re.findall(r"\d+", css)[:3])


def cp437(data):
    out = []
    for byte in data:
        if byte < 32:
            out.append(" " if byte == 0 else CP437_LOW[byte])
        elif byte == 127:
            out.append("⌂")
        else:
            out.append(bytes([byte]).decode("cp437"))
    return "".join(out)


def asc_expected(data):
    """The characters an ANSI terminal shows for ASC bytes and each one's (fg, bg) colours."""
    chars = []
    fg, bg, high = 7, 0, False
    i = 0
    while i < len(data):
        byte = data[i]
        if byte == 1 and i + 1 < len(data):
            code = chr(data[i + 1]).lower()
            if code in "kbgcrmyw":
                fg = "kbgcrmyw".index(code)
            elif code in "01234567":
                bg = [0, 4, 2, 6, 1, 5, 3, 7][int(code)]
            elif code == "h":
                high = True
            elif code == "n":
                fg, bg, high = 7, 0, False
            elif code == "l":
                chars = [("\f", None)]
            i += 2
            continue
        if byte == 13 and i + 1 < len(data) and data[i + 1] == 10:
            i += 1
            continue
        if byte in (10, 13):
            chars.append(("\n", None))
        else:
            chars.append((cp437(bytes([byte])), (PC_COLORS[fg + (8 if high else 0)], PC_COLORS[bg])))
        i += 1
    return chars


def megas(text, at, count, width=2):
    values = []
    for k in range(count):
        digits = text[at + k * width:at + (k + 1) * width]
        values.append(int(digits, 36) if digits else 0)
    return values


EGA_DEFAULT = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63]


def ega(value):
    level = lambda hi, lo: ((value >> hi) & 1) * 0xAA + ((value >> lo) & 1) * 0x55
    return (level(2, 5), level(1, 4), level(0, 3))


def rip_buttons(data):
    """The |1U buttons drawn in the style of a mouse button: corners, face colour and whether
    the style recesses them."""
    text = data.decode("latin-1")
    style_flags, surface, bevel, buttons = 0, 7, 0, []
    for line in text.split("\r\n"):
        if not line.startswith("!"):
            continue
        for command in re.split(r"(?<!\\)\|", line[1:])[1:]:
            if command.startswith("1B"):
                style_flags = megas(command, 8, 1, 4)[0]
                bevel = megas(command, 12, 1)[0]
                surface = megas(command, 22, 1)[0]
            elif command.startswith("*"):
                buttons = []
            elif command.startswith("1U"):
                x0, y0, x1, y1 = megas(command, 2, 4)
                blocks = command[14:].split("<>")
                if style_flags & 1024:
                    buttons.append({"box": (x0, y0, x1, y1), "surface": ega(EGA_DEFAULT[surface]),
                                    "command": blocks[2] if len(blocks) > 2 else "",
                                    "recess": bool(style_flags & 16),
                                    "bevel": bevel if style_flags & 512 else 0})
    return buttons


def asc_cells(data, columns=80):
    """The cells a terminal of `columns` fills from ASC bytes: rows of (character, fg, bg)."""
    rows, column, need_row = [], 0, True
    for c, colour in asc_expected(data):
        if c == "\f":
            rows, column, need_row = [], 0, True
            continue
        if colour is None:
            if need_row:
                rows.append([(" ", PC_COLORS[7], PC_COLORS[0])] * columns)
            need_row, column = True, 0
            continue
        if need_row or column == columns:
            rows.append([(" ", PC_COLORS[7], PC_COLORS[0])] * columns)
            need_row, column = False, 0
        rows[-1] = rows[-1][:column] + [(c, colour[0], colour[1])] + rows[-1][column + 1:]
        column += 1
    return rows


def to_byte(c):
    if c in CP437_LOW[1:]:
        return CP437_LOW.index(c)
    try:
        return c.encode("cp437")[0]
    except UnicodeEncodeError:
        return 32


def ink_end(rows, text_item, fonts):
    """The last column of the text's ink in the picture: pixels of its colour in its rows, up to
    a few columns past where the fonts' widths end it. Also that column and the pitch of its
    last character."""
    colour = rgb(text_item["fill"])
    style = "font%dsize%d" % (text_item["font"], text_item["size"])
    shown = text_item["text"].rstrip(" ")
    if style not in fonts or not shown:
        return None, None, None
    pitches = [fonts[style][to_byte(c)] for c in shown]
    x, y = text_item["x"], text_item["y"]
    expected = x + sum(pitches) - 1
    # The rows of the style's ink (as the reference terminal draws it), not the next line's.
    height = {"font0size1": 8, "font2size4": 12, "font2size3": 8, "font7size1": 23}[style]
    best = None
    for row in rows[max(0, y):min(len(rows), y + height)]:
        for column in range(max(0, x), min(640, expected + 4)):
            if row[column] == colour and (best is None or column > best):
                best = column
    return best, expected, pitches[-1]


def numbered_entries(text):
    return [(int(m.group(1)), m.group(2).strip()) for m in
            re.finditer(r"\[\s*(\d+)\]\s*(.*)", text)]


# --- One board -----------------------------------------------------------------------------

def data_png(sources):
    """The rows of a screen's pictures, one under the other."""
    rows = []
    for src in sources:
        rows += decode_png(base64.b64decode(src.split(",", 1)[1]))
    return rows


def check_board(name, chromium, zantor, work, options, shots, fonts, expected_views):
    where = name
    preview = os.path.join(work, "preview")
    menu_dir = os.path.join(work, "sbbs", "text", "menu")
    before = sorted(os.listdir(menu_dir))
    run = subprocess.run([zantor, "--preview", preview] + options, cwd=work, capture_output=True)
    out = run.stdout.decode()
    if run.returncode != 0:
        fail(where, "--preview exit status %d: %s" % (run.returncode, run.stderr.decode()))
        return
    if ("zantor: preview of " not in out) or (os.path.join(preview, "index.html") not in out):
        fail(where, "no line telling where the preview is: " + out)
    if sorted(os.listdir(menu_dir)) != before:
        fail(where, "the preview wrote into the menu directory")
    if any(n.upper().endswith(".CLR") for n in os.listdir(work)):
        fail(where, "the preview wrote a colour file")
    # The menus as a run writes them: what the pages must show.
    subprocess.run([zantor, "--quiet"] + options, cwd=work, capture_output=True, check=True)
    menu_files = {n.lower(): open(os.path.join(menu_dir, n), "rb").read() for n in os.listdir(menu_dir)}
    pages = sorted(n for n in os.listdir(preview) if n.endswith(".html"))
    index = dump_report(chromium, os.path.join(preview, "index.html"))
    if index is None or index["errors"]:
        fail(where, "index.html: " + ("no report" if index is None else str(index["errors"])))
    else:
        missing = set(pages) - set(index["links"]) - {"index.html"}
        if missing:
            fail(where, "index.html does not link " + ", ".join(sorted(missing)))
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for page in pages:
            if page != "index.html":
                jobs[page] = pool.submit(dump_report, chromium, os.path.join(preview, page))
        # On a phone: the index, the first menu page and the first with a narrow form, 390 px
        # wide.
        with_narrow = [p for p in pages if p[:-5] + ".40col.asc" in menu_files]
        narrow = {page: pool.submit(dump_report, chromium, os.path.join(preview, page), 390)
                  for page in ["index.html"] + [p for p in pages if p != "index.html"][:1] +
                  with_narrow[:1]}
        reports = {page: job.result() for page, job in jobs.items()}
        shot_jobs = {}
        for page, report in reports.items():
            if report is None or (shots != "all" and page not in shots):
                continue
            counts = {"rip": 0, "asc": 0}
            for k, view in enumerate(report["views"]):
                for f, frame in enumerate(view["frames"]):
                    png = os.path.join(work, "%s-%s-%d-%d.png" % (page[:-5], frame["kind"], k, f))
                    shot_jobs[(page, k, f)] = pool.submit(
                        screenshot, chromium, os.path.join(preview, page),
                        "%s-%d" % (frame["kind"], counts[frame["kind"]]), png,
                        (frame["width"], frame["height"]))
                    counts[frame["kind"]] += 1
        # Each page whole, as a sysop's browser shows it (the README's picture is one).
        for page in reports:
            pool.submit(screenshot, chromium, os.path.join(preview, page), "none",
                        os.path.join(work, "%s-page.png" % page[:-5]), (1500, 760))
        shots_done = {key: job.result() for key, job in shot_jobs.items()}
        narrow_done = {page: job.result() for page, job in narrow.items()}
    for page, report in sorted(narrow_done.items()):
        CHECKED["narrow pages"] += 1
        if report is None or report["scroll"][0] > report["scroll"][1]:
            fail("%s %s" % (where, page), "at 390 px the page scrolls sideways: %s" % (
                None if report is None else report["scroll"]))
    for page, report in sorted(reports.items()):
        here = "%s %s" % (where, page)
        if report is None:
            fail(here, "no report from the page")
            continue
        CHECKED["pages"] += 1
        if report["errors"]:
            fail(here, "script errors: %s" % report["errors"])
        stem = page[:-5]
        asc, rip = menu_files.get(stem + ".asc"), menu_files.get(stem + ".rip")
        narrow = menu_files.get(stem + ".40col.asc")
        per_caller = any(v["condition"] is not None for v in report["views"])
        for k, view in enumerate(report["views"]):
            vhere = "%s view %d (%s)" % (here, k, view["title"])
            frames = [(frame, data_png(frame["pngs"])) for frame in view["frames"]]
            for f, (frame, pixels) in enumerate(frames):
                check_frame(vhere, frame, pixels, shots_done.get((page, k, f)), report["room"])
            asc_frames = [pixels for frame, pixels in frames if frame["kind"] == "asc"]
            if narrow is not None:
                check_narrow(vhere, view, narrow, per_caller, frames)
            rip_frames = [pixels for frame, pixels in frames if frame["kind"] == "rip"]
            if not per_caller and asc is not None:
                check_asc(vhere, view["screens"][0], asc, asc_frames[0],
                          [fr for fr, _ in frames if fr["kind"] == "asc"][0])
            if not per_caller and rip is not None:
                check_buttons(vhere, view["buttons"], rip_buttons(rip))
            if per_caller:
                check_per_caller(vhere, view, expected_views.get(stem, {}))
            if rip_frames:
                check_picture(vhere, rip_frames[0], view, fonts,
                              rip_buttons(rip) if not per_caller else None)


def check_frame(where, frame, pixels, shot, room):
    """A screen at the largest whole multiple of its frame that fits the page's `room` (2 x
    for 640 px here, 1,600 px wide), its colours EGA's, and shown by the browser as its picture
    holds it."""
    CHECKED["screens scaled"] += 1
    width, height = frame["box"]
    scale = room // frame["width"]
    if width != scale * frame["width"] or height != scale * frame["height"]:
        fail(where, "%s screen shown %gx%g, its frame %dx%d" % (
            frame["kind"], width, height, frame["width"], frame["height"]))
    if len(pixels) != frame["height"] or len(pixels[0]) != frame["width"]:
        fail(where, "%s picture %dx%d, its frame %dx%d" % (
            frame["kind"], len(pixels[0]), len(pixels), frame["width"], frame["height"]))
    colours = {pixel for row in pixels for pixel in row}
    odd = [c for c in colours if any(v not in (0, 0x55, 0xAA, 0xFF) for v in c)]
    if odd:
        fail(where, "%s picture holds colours that are not EGA's: %s" % (frame["kind"], odd[:4]))
    if shot is not None and shot[:len(pixels)] and [row[:frame["width"]] for row in shot[:frame["height"]]] != pixels:
        fail(where, "the browser shows the %s picture otherwise than it holds it" % frame["kind"])


def check_narrow(where, view, data, per_caller, frames):
    """The narrow form on a screen of 40 columns (320 px at 1 x), after the 80-column one."""
    if not view["screens"]:
        return  # no caller receives this view
    CHECKED["narrow screens"] += 1
    asc = [(frame, pixels) for frame, pixels in frames if frame["kind"] == "asc"]
    if len(asc) != 2 or len(view["screens"]) != 2 or asc[1][0]["width"] != 320:
        fail(where, "no 40-column screen for the narrow form: %s" % [f["width"] for f, _ in asc])
        return
    frame, pixels = asc[1]
    if per_caller:
        wide, narrow = (numbered_entries(s["text"]) for s in view["screens"])
        if [n for n, _ in narrow] != [n for n, _ in wide]:
            fail(where, "the narrow form numbers %s, the menu %s" % (
                [n for n, _ in narrow], [n for n, _ in wide]))
        if any(len(line) > 40 for line in view["screens"][1]["text"].split("\n")):
            fail(where, "a line of the narrow form is wider than 40 columns")
        return
    check_asc(where + " (40 columns)", view["screens"][1], data, pixels, frame, 40)


def check_asc(where, screen, data, pixels, frame, columns=80):
    CHECKED["ASC screens"] += 1
    expected = [item for item in asc_expected(data) if item[0] != "\f"]
    text = "".join(c for c, _ in expected)
    if screen["text"] != text:
        fail(where, "ASC text %r, expected %r" % (screen["text"][:200], text[:200]))
        return
    shown = [c for c, colour in expected if colour is not None]
    colours = [colour for c, colour in expected if colour is not None]
    at = 0
    for run in screen["runs"]:
        for c in run["text"]:
            if at >= len(shown) or shown[at] != c:
                fail(where, "ASC runs out of step at %r" % c)
                return
            fg, bg = colours[at]
            if rgb(run["color"]) != rgb(fg) or rgb(run["background"]) != rgb(bg):
                fail(where, "character %r shown %s on %s, expected %s on %s" % (
                    c, run["color"], run["background"], fg, bg))
                return
            at += 1
    if at != len(shown):
        fail(where, "ASC runs hold %d characters of %d" % (at, len(shown)))
    # The picture: each cell 8 x 16 pixels of its two colours, ink where a character is.
    cells = asc_cells(data, columns)
    for r, row in enumerate(cells):
        for c, (char, fg, bg) in enumerate(row):
            block = {pixels[r * 16 + y][c * 8 + x] for y in range(16) for x in range(8)}
            CHECKED["ASC cells"] += 1
            if not block <= {rgb(fg), rgb(bg)} or (char.strip() and fg != bg and rgb(fg) not in block):
                fail(where, "cell %d, %d (%r): colours %s, expected %s on %s" % (r, c, char, block, fg, bg))
                return
    # A 24-row caller's screen pauses after each 23 lines.
    pauses = list(range(23, len(cells), 23))
    if frame["pauses"] != pauses:
        fail(where, "pauses marked after rows %s of %d, expected %s" % (frame["pauses"], len(cells), pauses))
    CHECKED["pauses"] += len(pauses)


def check_buttons(where, buttons, expected):
    got = [(b["x0"], b["y0"], b["x1"], b["y1"]) for b in buttons]
    if got != [e["box"] for e in expected]:
        fail(where, "buttons %s, expected %s" % (got, [e["box"] for e in expected]))
        return
    for button, want in zip(buttons, expected):
        CHECKED["buttons"] += 1
        x0, y0, x1, y1 = want["box"]
        box = [round(v, 2) for v in button["box"]]
        if box != [x0, y0, x1 - x0 + 1, y1 - y0 + 1]:
            fail(where, "button %s drawn at %s" % (want["box"], box))
        if button["command"] != want["command"]:
            fail(where, "button %s sends %r, expected %r" % (want["box"], button["command"], want["command"]))
        sends = want["command"].replace("^M", "\u23ce")
        if sends not in button["hover"] or (button["hotkey"] and button["hotkey"] not in button["hover"]):
            fail(where, "button %s: pointing at it shows %r" % (want["box"], button["hover"]))
        if not button["clicked"].startswith("Sends: " + sends):
            fail(where, "button %s: a click shows %r, it sends %r" % (want["box"], button["clicked"], sends))


def check_picture(where, rows, view, fonts, expected_buttons):
    for button in view["buttons"]:
        x0, y0, x1, y1 = button["x0"], button["y0"], button["x1"], button["y1"]
        face = rgb(button["face"])
        match = None
        if expected_buttons is not None:
            match = [e for e in expected_buttons if e["box"] == (x0, y0, x1, y1)]
            match = match[0] if match else None
            if match and match["surface"] != face:
                fail(where, "button at (%d, %d): face %s, style's surface %s" % (x0, y0, face, match["surface"]))
        CHECKED["button faces"] += 1
        # The face fills x0 .. x1 - 1 and y0 .. y1 - 1: its inner corners are of its colour.
        for x, y in ((x0 + 1, y0 + 1), (x1 - 2, y0 + 1), (x0 + 1, y1 - 2), (x1 - 2, y1 - 2)):
            if rows[y][x] != face:
                fail(where, "button at (%d, %d): the picture shows %s at (%d, %d), face colour %s" % (
                    x0, y0, rows[y][x], x, y, face))
                break
        if match and match["recess"]:
            line = [rows[y][x1 + match["bevel"]] for y in range(y0, y1)]
            if any(pixel != (0, 0, 0) for pixel in line):
                fail(where, "button at (%d, %d): no black recess line at x %d: %s" % (
                    x0, y0, x1 + match["bevel"], line))
    if fonts is None:
        return
    boxes = [(b["x0"] - 4, b["y0"] - 4, b["x1"] + 4, b["y1"] + 4) for b in view["buttons"]]
    for item in view["texts"]:
        end, expected, last = ink_end(rows, item, fonts)
        if expected is None:
            continue
        # Labels on buttons are left out: the bevels may share their colour.
        if any(bx0 <= item["x"] <= bx1 and by0 <= item["y"] + 4 <= by1 for bx0, by0, bx1, by1 in boxes):
            continue
        CHECKED["texts"] += 1
        # The ink ends inside the last character's cell, which ends where the widths say.
        if end is None or not expected - last < end <= expected:
            fail(where, "text %r at (%d, %d): ink ends at %s, the fonts' widths end it at %d" % (
                item["text"], item["x"], item["y"], end, expected))


def check_per_caller(where, view, expected):
    condition = view["condition"]
    CHECKED["per-caller views"] += 1
    screen_text = view["screens"][0]["text"] if view["screens"] else ""
    entries = numbered_entries(screen_text)
    numbers = [n for n, _ in entries]
    if numbers != list(range(1, len(numbers) + 1)):
        fail(where, "ASC entries numbered %s" % numbers)
    if "@SHOW" in screen_text:
        fail(where, "a show code reaches the caller")
    commands = [b["command"].replace("^M", "") for b in view["buttons"]]
    if view["buttons"] and commands != [str(n) for n in numbers] + ["Q"]:
        fail(where, "RIP buttons send %s for entries %s" % (commands, numbers))
    if condition in expected:
        names = [name for _, name in entries]
        if names != expected[condition]:
            fail(where, "entries %s, expected %s" % (names, expected[condition]))


# --- The boards ----------------------------------------------------------------------------

def board_from_description(make_bbs, source, description, work):
    os.makedirs(work, exist_ok=True)
    subprocess.run([make_bbs, description, os.path.join(work, "sbbs")], check=True, capture_output=True)
    shutil.copy(os.path.join(source, "example", "ZANTOR.CFG"), work)


def board_from_stock(stock, source, work):
    shutil.copytree(stock, os.path.join(work, "sbbs"))
    os.makedirs(os.path.join(work, "sbbs", "text", "menu"), exist_ok=True)
    shutil.copy(os.path.join(source, "example", "ZANTOR.CFG"), work)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zantor", required=True)
    parser.add_argument("--make-bbs", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--shared", help="the shared data (default: ../shared beside the source)")
    args = parser.parse_args()
    for name in ("zantor", "make_bbs", "source", "out"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    chromium = find_chromium()
    if not chromium:
        print("SKIP: chromium is not installed")
        return 0
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    shared = args.shared or os.path.join(args.source, "..", "shared")
    fonts_path = os.path.join(shared, "rip-fonts.json")
    fonts = json.load(open(fonts_path))["styles"] if os.path.exists(fonts_path) else None
    if fonts is None:
        print("note: ../shared/rip-fonts.json is absent: the text ink is not checked")

    sample = os.path.join(args.out, "sample")
    board_from_description(args.make_bbs, args.source, os.path.join(args.source, "example", "sample_bbs.txt"), sample)
    check_board("sample BBS", chromium, args.zantor, sample, [], "all", fonts, {})

    # The sysop's own GRPS.ASC stays in place: its page draws that file, not zantor's menu.
    own = os.path.join(args.out, "own-grps")
    board_from_description(args.make_bbs, args.source, os.path.join(args.source, "example", "sample_bbs.txt"), own)
    own_text = b"\x01h\x01cMy own message groups\r\n\x01n\x01y[1] Local  [2] Clubs\r\n"
    with open(os.path.join(own, "sbbs", "text", "menu", "grps.asc"), "wb") as file:
        file.write(own_text)
    with open(os.path.join(own, "sbbs", "text", "menu", "text1.40col.asc"), "wb") as file:
        file.write(b"\x01h\x01gMy own texts\r\n\x01n\x01g[1] Rules\r\n")
    check_board("sysop's own GRPS.ASC", chromium, args.zantor, own, [], {"grps.html"}, fonts, {})
    report = dump_report(chromium, os.path.join(own, "preview", "grps.html"))
    CHECKED["own files shown"] += 1
    if report is None or "left as yours" not in " ".join(report["status"]) or not any(
            "grps.asc" in shown and "sysop's own" in shown for view in report["views"] for shown in view["shows"]):
        fail("sysop's own GRPS.ASC", "the page does not say it draws the sysop's own file: %s" % (
            None if report is None else (report["status"], [v["shows"] for v in report["views"]])))
    report = dump_report(chromium, os.path.join(own, "preview", "text1.html"))
    CHECKED["own files shown"] += 1
    if report is None or not any("text1.40col.asc" in shown and "sysop's own" in shown
                                 for view in report["views"] for shown in view["shows"]):
        fail("sysop's own TEXT1.40COL.ASC", "the page does not say it draws the sysop's own file: %s" % (
            None if report is None else [v["shows"] for v in report["views"]]))

    per_caller = os.path.join(args.out, "per-caller")
    board_from_description(args.make_bbs, args.source,
                           os.path.join(args.source, "tests", "data", "per_caller_bbs.txt"), per_caller)
    views = {"subs1": {
        "(LEVEL90&OR&RESTQ)&RESTQ": ["Sysop Lounge", "General Chat", "Quiet Corner", "Announcements"],
        "(LEVEL90&OR&RESTQ)&!RESTQ": ["Sysop Lounge", "General Chat", "Announcements"],
        "!(LEVEL90&OR&RESTQ)&!RESTQ": ["General Chat", "Announcements"],
        "!(LEVEL90&OR&RESTQ)&RESTQ": []}}
    check_board("per-caller board", chromium, args.zantor, per_caller, ["--per-caller"], "all", fonts, views)

    stock_root = os.path.join(shared, "sbbs-stock")
    if os.path.isdir(stock_root):
        for stock in sorted(os.listdir(stock_root)):
            path = os.path.join(stock_root, stock)
            if os.path.isdir(path):
                work = os.path.join(args.out, stock)
                board_from_stock(path, args.source, work)
                check_board(stock, chromium, args.zantor, work, [], {"grps.html", "subs2.html"}, fonts, {})
    else:
        print("note: ../shared/sbbs-stock is absent: the stock sets are not checked")

    for failure in FAILURES:
        print("FAIL:", failure)
    print("checked: " + ", ".join("%d %s" % (n, what) for what, n in CHECKED.items()))
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
