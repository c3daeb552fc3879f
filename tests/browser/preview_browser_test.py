#!/usr/bin/python3
"""The preview as a person sees it: zantor --preview of a few boards, opened in headless
Chromium, checked on the rendered pages and on their screenshots.

For each board: every page loads without a script error and the index links every page; each
ASC screen's text is the menu with its Ctrl-A codes removed and each character has the colours
its codes give; each RIP button's face has the box of its |1U command and, on the screenshot,
the face colour of its button style; each RIP text's ink ends where the RIP fonts' widths
say; and each per-caller view lists only its own callers' entries, numbered 1, 2, 3 ...

The expectations are worked out here from the menu files a run writes, independently of the
program. Prints "SKIP: ..." and succeeds where Chromium is not installed.
"""

import argparse
import concurrent.futures
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

FAILURES = []
CHECKED = {"pages": 0, "ASC screens": 0, "buttons": 0, "button faces": 0, "texts": 0,
           "per-caller views": 0}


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


def dump_report(chromium, page):
    result = chromium_run(chromium, ["--dump-dom", "--virtual-time-budget=2000"],
                          "file://" + page + "#check")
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
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        tag = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            kind = body[9]
        elif tag == b"IDAT":
            chunks += body
        at += 12 + length
    channels = {2: 3, 6: 4}[kind]
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        method = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if method == 1:
                line[i] = (line[i] + left) & 255
            elif method == 2:
                line[i] = (line[i] + up) & 255
            elif method == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif method == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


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
                chars = []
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
    """The |1U buttons drawn in the style of a mouse button: corners and face colour."""
    text = data.decode("latin-1")
    style_flags, surface, buttons = 0, 7, []
    for line in text.split("\r\n"):
        if not line.startswith("!"):
            continue
        for command in re.split(r"(?<!\\)\|", line[1:])[1:]:
            if command.startswith("1B"):
                style_flags = megas(command, 8, 1, 4)[0]
                surface = megas(command, 22, 1)[0]
            elif command.startswith("*"):
                buttons = []
            elif command.startswith("1U"):
                x0, y0, x1, y1 = megas(command, 2, 4)
                blocks = command[14:].split("<>")
                if style_flags & 1024:
                    buttons.append({"box": (x0, y0, x1, y1), "surface": ega(EGA_DEFAULT[surface]),
                                    "command": blocks[2] if len(blocks) > 2 else ""})
    return buttons


def to_byte(c):
    if c in CP437_LOW[1:]:
        return CP437_LOW.index(c)
    try:
        return c.encode("cp437")[0]
    except UnicodeEncodeError:
        return 32


def ink_end(rows, text_item, fonts, colours):
    """The last column of the text's ink on the texts-only screenshot: pixels nearer its fill
    colour than black or any other text's colour. Also the column where the fonts' widths end
    the text and the pitch of its last character."""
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
    others = [c for c in colours if c != colour] + [(0, 0, 0)]
    best = None
    for row in rows[max(0, y):min(len(rows), y + height)]:
        for column in range(max(0, x), min(640, expected + 6)):
            pixel = row[column]
            distance = lambda c: sum((a - b) ** 2 for a, b in zip(pixel, c))
            if distance(colour) < min(distance(c) for c in others) and (best is None or column > best):
                best = column
    return best, expected, pitches[-1]


def numbered_entries(text):
    return [(int(m.group(1)), m.group(2).strip()) for m in
            re.finditer(r"\[\s*(\d+)\]\s*(.*)", text)]


# --- One board -----------------------------------------------------------------------------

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
        reports = {page: job.result() for page, job in jobs.items()}
        shot_jobs, text_jobs = {}, {}
        for page, report in reports.items():
            if report is None or (shots != "all" and page not in shots):
                continue
            picture = 0
            for k, view in enumerate(report["views"]):
                if not view["picture"]:
                    continue
                png = os.path.join(work, "%s-rip-%d.png" % (page[:-5], k))
                shot_jobs[(page, k)] = pool.submit(screenshot, chromium, os.path.join(preview, page),
                                                   str(picture), png, (640, 350))
                png = os.path.join(work, "%s-rip-%d-texts.png" % (page[:-5], k))
                text_jobs[(page, k)] = pool.submit(screenshot, chromium, os.path.join(preview, page),
                                                   "texts-%d" % picture, png, (640, 350))
                picture += 1
            screen = 0
            for k, view in enumerate(report["views"]):
                if not view["screens"]:
                    continue
                png = os.path.join(work, "%s-asc-%d.png" % (page[:-5], k))
                pool.submit(screenshot, chromium, os.path.join(preview, page), "asc-%d" % screen,
                            png, (680, 440))
                screen += 1
        # Each page whole, as a sysop's browser shows it (the README's picture is one).
        for page in reports:
            pool.submit(screenshot, chromium, os.path.join(preview, page), "none",
                        os.path.join(work, "%s-page.png" % page[:-5]), (1500, 760))
        shots_done = {key: job.result() for key, job in shot_jobs.items()}
        texts_done = {key: job.result() for key, job in text_jobs.items()}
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
        per_caller = any(v["condition"] is not None for v in report["views"])
        for k, view in enumerate(report["views"]):
            vhere = "%s view %d (%s)" % (here, k, view["title"])
            if not per_caller and asc is not None:
                check_asc(vhere, view["screens"][0], asc)
            if not per_caller and rip is not None:
                check_buttons(vhere, view["buttons"], rip_buttons(rip))
            if per_caller:
                check_per_caller(vhere, view, expected_views.get(stem, {}))
            rows = shots_done.get((page, k))
            if rows is not None:
                check_shot(vhere, rows, texts_done[(page, k)], view, fonts,
                           rip_buttons(rip) if not per_caller else None)


def check_asc(where, screen, data):
    CHECKED["ASC screens"] += 1
    expected = asc_expected(data)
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


def check_shot(where, rows, text_rows, view, fonts, expected_buttons):
    for button in view["buttons"]:
        x0, y0 = button["x0"], button["y0"]
        face = rgb(button["face"])
        if expected_buttons is not None:
            match = [e for e in expected_buttons if e["box"] == (x0, y0, button["x1"], button["y1"])]
            if match and match[0]["surface"] != face:
                fail(where, "button at (%d, %d): face %s, style's surface %s" % (x0, y0, face, match[0]["surface"]))
        CHECKED["button faces"] += 1
        pixel = rows[y0 + 2][x0 + 2]
        if pixel != face:
            fail(where, "button at (%d, %d): screenshot shows %s inside, face colour %s" % (x0, y0, pixel, face))
    if fonts is None:
        return
    colours = {rgb(item["fill"]) for item in view["texts"]}
    for item in view["texts"]:
        end, expected, last = ink_end(text_rows, item, fonts, colours)
        if expected is None:
            continue
        CHECKED["texts"] += 1
        # The ink ends inside the last character's cell, which ends where the widths say.
        if end is None or not expected - last < end <= expected + 1:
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
