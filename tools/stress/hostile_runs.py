#!/usr/bin/env python3
"""Long forms of the kill test and the concurrency test, run by hand (the suite keeps short
forms in tests/hostile_machine_test.cpp and tests/run_lock_test.cpp):

    tools/stress/hostile_runs.py ZANTOR MAKE_BBS [--kills N] [--rounds N] [--groups N] [--work DIR]
                                 [--plant link|foreign-lock] [--as-user UID]

A board of 2,000 message groups (--groups) is written with make_bbs. Kills: runs with two sets of settings
take turns, each killed (SIGKILL, SIGTERM or SIGINT) at a random moment of a run; after each
kill every menu must be the one of either setting, whole. Rounds: two or three runs with
different settings start at once; each must end with status 0 and the menus must be those of
one of them, never a mix. --plant puts something at the lock file's name of the menu directory
before the kills and the rounds: a dangling symbolic link (link), or a lock file of root's that
no other user may open (foreign-lock, mode 0600; run as root). --as-user runs every zantor as
that user (setpriv, as root), over a work directory given to it. Linux only."""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

TITLES = ["First Run", "Second Run", "Third Run"]


def board_description(source, groups):
    with open(os.path.join(source, "example", "sample_bbs.txt")) as f:
        text = f.read()
    for g in range(groups):
        text += f"message-group Group {g}\n"
        for i in range(3):
            text += f"  sub-board Sub {g}.{i}\n"
    return text


def settings(source, title):
    with open(os.path.join(source, "example", "ZANTOR.CFG"), "rb") as f:
        text = f.read().decode("latin-1")
    return text.replace("The Lantern Room", title).replace("Sub-Boards of", title + " of")


def menus(directory):
    out = {}
    for name in os.listdir(directory):
        # The lock file, the record of the program's own files and its journal are no menus.
        if name in (".zantor.lock", ".zantor-written", ".zantor-written.journal") or ".zt" in name:
            continue
        with open(os.path.join(directory, name), "rb") as f:
            out[name] = f.read()
    return out


def prepare(work, source, make_bbs, name, title):
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    desc = os.path.join(work, "board.txt")
    subprocess.run([make_bbs, desc, os.path.join(d, "sbbs")], check=True)
    with open(os.path.join(d, "ZANTOR.CFG"), "w", encoding="latin-1", newline="") as f:
        f.write(settings(source, title))
    for uid in AS_UID:
        give_to_user(d, uid)
    return d


AS_USER = []  # the command that runs zantor as another user, when asked for
AS_UID = []  # that user's number


def command(zantor):
    return AS_USER + [zantor, "-q"]


def give_to_user(path, uid):
    for root, dirs, files in os.walk(path):
        for name in dirs + files:
            os.lchown(os.path.join(root, name), uid, uid)
    os.lchown(path, uid, uid)


def plant(menu_dir, what):
    """Puts `what` at the lock file's name, as root, after the tree was given to the user."""
    path = os.path.join(menu_dir, ".zantor.lock")
    if os.path.lexists(path):
        os.remove(path)
    if what == "link":
        os.symlink(os.path.join(menu_dir, "nowhere", "lock"), path)
    elif what == "foreign-lock":
        old = os.umask(0o077)
        open(path, "w").close()
        os.umask(old)
        os.chown(path, 0, 0)
        os.chmod(path, 0o600)


def run(zantor, d, config=None):
    if config is not None:
        shutil.copy(config, os.path.join(d, "ZANTOR.CFG"))
    return subprocess.run(command(zantor), cwd=d, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zantor")
    parser.add_argument("make_bbs")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=60)
    parser.add_argument("--work", default="/tmp/zantor-hostile")
    parser.add_argument("--groups", type=int, default=2000)
    parser.add_argument("--plant", choices=["link", "foreign-lock"])
    parser.add_argument("--as-user", type=int)
    args = parser.parse_args()
    if args.as_user is not None:
        AS_USER.extend(["setpriv", f"--reuid={args.as_user}", f"--regid={args.as_user}",
                        "--clear-groups"])
        AS_UID.append(args.as_user)
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    zantor = os.path.abspath(args.zantor)
    os.makedirs(args.work, exist_ok=True)
    with open(os.path.join(args.work, "board.txt"), "w") as f:
        f.write(board_description(source, args.groups))
    if args.as_user is not None:
        give_to_user(args.work, args.as_user)

    # The menus of each setting, from a run of its own.
    references = []
    configs = []
    for k, title in enumerate(TITLES):
        d = prepare(args.work, source, args.make_bbs, f"ref{k}", title)
        if run(zantor, d).returncode != 0:
            sys.exit(f"the reference run {k} failed")
        references.append(menus(os.path.join(d, "sbbs/text/menu")))
        configs.append(os.path.join(d, "ZANTOR.CFG"))
    names = set(references[0])
    faults = []

    d = prepare(args.work, source, args.make_bbs, "kills", TITLES[0])
    menu_dir = os.path.join(d, "sbbs/text/menu")
    plant(menu_dir, args.plant)
    start = time.monotonic()
    run(zantor, d)
    took = time.monotonic() - start
    killed = 0
    for n in range(args.kills):
        shutil.copy(configs[n % 2], os.path.join(d, "ZANTOR.CFG"))
        child = subprocess.Popen(command(zantor), cwd=d, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, took))
        sig = random.choice([signal.SIGKILL, signal.SIGTERM, signal.SIGINT])
        child.send_signal(sig)
        status = child.wait()
        killed += status < 0
        now = menus(menu_dir)
        if set(now) != names:
            faults.append(f"kill {n}: the menus present differ: {sorted(set(now) ^ names)[:5]}")
        for name, data in now.items():
            if data != references[0].get(name) and data != references[1].get(name):
                faults.append(f"kill {n} ({sig.name}): {name} is neither setting's menu, whole")
    result = run(zantor, d, configs[1])
    leftovers = [x for x in os.listdir(menu_dir) if ".zt" in x]
    if result.returncode != 0 or menus(menu_dir) != references[1] or leftovers:
        faults.append("the run after the kills did not complete the menus or clean up")
    print(f"kills: {args.kills} runs, {killed} killed by their signal (the others had ended), "
          f"a run took {took:.2f} s")

    d = prepare(args.work, source, args.make_bbs, "rounds", TITLES[0])
    menu_dir = os.path.join(d, "sbbs/text/menu")
    plant(menu_dir, args.plant)
    waited = 0
    runs = 0
    for r in range(args.rounds):
        count = 2 + r % 2
        dirs = []
        children = []
        for k in range(count):
            # Each run has a working directory of its own (its ZANTOR.CFG), one menu directory.
            cwd = os.path.join(args.work, f"round-cwd{k}")
            os.makedirs(cwd, exist_ok=True)
            with open(os.path.join(cwd, "ZANTOR.CFG"), "w", encoding="latin-1", newline="") as f:
                f.write(settings(source, TITLES[k]).replace("sbbs\\", os.path.join(d, "sbbs") + "/", 2))
            for uid in AS_UID:
                give_to_user(cwd, uid)
            dirs.append(cwd)
        for cwd in dirs:
            children.append(subprocess.Popen(command(zantor), cwd=cwd, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.PIPE))
        for k, child in enumerate(children):
            _, errors = child.communicate()
            runs += 1
            waited += errors.count(b"waiting for another zantor run")
            if child.returncode != 0:
                faults.append(f"round {r}: run {k} ended with {child.returncode}: {errors[:200]}")
        now = menus(menu_dir)
        if not any(now == references[k] for k in range(count)):
            faults.append(f"round {r}: the menus are those of no single run")
    if args.plant and os.path.lexists(os.path.join(menu_dir, ".zantor.lock")) is False:
        faults.append(f"the planted {args.plant} at the lock file's name was not left alone")
    print(f"rounds: {args.rounds} rounds, {runs} runs, {waited} of them waited for another")
    for fault in faults[:20]:
        print("FAULT:", fault)
    print(f"{len(faults)} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
