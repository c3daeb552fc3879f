#!/usr/bin/env bash
# The whole program on Linux and on Windows: the Linux zantor and zantor.exe under Wine each
# run in a copy of the same working directory, and every file they leave and every console
# byte (standard output; Wine's own messages go to standard error) must be the same. Any
# difference is shown and makes the script fail.
#   tools/windows/end-to-end.sh [Windows build, default build-windows] [Linux build, default build]
#
#   notice     "?" and "/?", in a directory that holds one file with a one-letter name (which
#              "?" would match if the runtime took it for a wildcard)
#   first-run  an empty directory: the default ZANTOR.CFG
#   relative   the sample BBS with its ZANTOR.CFG (sbbs\ and sbbs\text\menu\), and a header
#              and background file of the sysop's own; then a second run, over menus that
#              exist already, two of them under lower-case names
#   stopped    the sample BBS without CTRL\XTRN.CNF: the run stops with exit status 1 after
#              the menus of the first two areas
#   absolute   the sample BBS named by an absolute path: X:\SBBS\ on Windows, the drive X:
#              mapped onto the directory; the native path on Linux
set -euo pipefail
cd "$(dirname "$0")/../.."
windows=$(realpath "${1:-build-windows}")
linux=$(realpath "${2:-build}")
sources=$(pwd)
for binary in "$windows/zantor.exe" "$linux/zantor" "$linux/tools/bbs_builder/make_bbs"; do
  if [ ! -f "$binary" ]; then
    echo "end-to-end: $binary is missing; build it first" >&2
    exit 1
  fi
done

source tools/windows/wine-prefix.sh "$windows"
drive="$WINEPREFIX/dosdevices/x:"
trap 'rm -f "$drive"; wineserver -k >/dev/null 2>&1 || true' EXIT

out="$windows/end-to-end"
rm -rf "$out"
mkdir -p "$out"

differences=0
report() {
  echo "end-to-end: $*" >&2
  differences=$((differences + 1))
}

# same_file LABEL A B: the first few differing files are shown byte by byte, the rest named
same_file() {
  cmp -s "$2" "$3" && return 0
  report "$1: the bytes differ (< ${2#"$out/"}, > ${3#"$out/"})"
  if [ "$differences" -le 5 ]; then
    cmp -l "$2" "$3" 2>&1 | head -n 5 >&2 || true
    diff <(od -A x -t x1z -v "$2") <(od -A x -t x1z -v "$3") | head -n 20 >&2 || true
  fi
}

# listing DIRECTORY [NAME]: every file and directory below it, with its type; NAME left out,
# and the lock file, which only Windows keeps (Linux locks the menu directory itself)
listing() {
  (cd "$1" && find . -mindepth 1 ! -name "${2:-.}" ! -name .zantor.lock -printf '%y %P\n' |
    LC_ALL=C sort)
}

# folded_listing DIRECTORY [NAME]: the same, the names in lower case. New menus are named in
# lower case on Linux and as the program names them, in upper case, on Windows.
folded_listing() {
  listing "$@" | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort
}

# menu_file DIRECTORY NAME: the menu NAME of DIRECTORY in whatever case it is there
menu_file() {
  find "$1" -maxdepth 1 -iname "$2" -print -quit
}

# same_tree LABEL A B [NAME]: the same names but for their case, and the same bytes in every
# file; NAME left out
same_tree() {
  local label=$1 a=$2 b=$3 skip=${4:-} names_a names_b type file other
  names_a=$(folded_listing "$a" "$skip")
  names_b=$(folded_listing "$b" "$skip")
  if [ "$names_a" != "$names_b" ]; then
    report "$label: not the same files (< ${a#"$out/"}, > ${b#"$out/"})"
    diff <(echo "$names_a") <(echo "$names_b") | head -n 20 >&2 || true
  fi
  while read -r type file; do
    other=$(menu_file "$(dirname "$b/$file")" "$(basename "$file")")
    if [ "$type" = f ] && [ -n "$other" ] && [ "$(basename "$file")" = .zantor-written ]; then
      # The record names each menu as it is on the disk: in lower case on Linux.
      same_file "$label: $file" <(tr '[:upper:]' '[:lower:]' <"$a/$file" | LC_ALL=C sort) \
        <(tr '[:upper:]' '[:lower:]' <"$other" | LC_ALL=C sort)
    elif [ "$type" = f ] && [ -n "$other" ]; then
      same_file "$label: $file" "$a/$file" "$other"
    fi
  done < <(listing "$a" "$skip")
}

# run SYSTEM DIRECTORY NAME [ARGUMENTS]: zantor in DIRECTORY; its console, standard error and
# exit status land in $out/NAME.SYSTEM.*
run() {
  local system=$1 directory=$2 name=$3 status=0
  shift 3
  if [ "$system" = linux ]; then
    (cd "$directory" && "$linux/zantor" "$@") \
      >"$out/$name.linux.console" 2>"$out/$name.linux.stderr" || status=$?
  else
    (cd "$directory" && wine "$windows/zantor.exe" "$@") \
      >"$out/$name.windows.console" 2>"$out/$name.windows.stderr" || status=$?
  fi
  echo "$status" >"$out/$name.$system.status"
}

# both NAME CASE STATUS [ARGUMENTS]: runs in CASE/linux and CASE/windows, which must end with
# exit status STATUS and the same console bytes
both() {
  local name=$1 case=$2 expected=$3 system status
  shift 3
  for system in linux windows; do
    run "$system" "$out/$case/$system" "$name" "$@"
    status=$(<"$out/$name.$system.status")
    if [ "$status" != "$expected" ]; then
      report "$name: exit status $status on $system, not $expected"
      head -c 2000 "$out/$name.$system.stderr" >&2
    fi
  done
  same_file "$name: console" "$out/$name.linux.console" "$out/$name.windows.console"
}

# completed NAME CASE: the Linux run wrote menus and said so (so that two runs that fail
# alike do not pass as the same)
completed() {
  grep -q 'All Menus have been created' "$out/$1.linux.console" ||
    report "$1: the Linux run did not complete"
  [ -f "$out/$2/linux/sbbs/text/menu/grps.asc" ] || report "$1: the Linux run wrote no grps.asc"
  [ -f "$out/$2/windows/sbbs/text/menu/GRPS.ASC" ] ||
    report "$1: the Windows run wrote no GRPS.ASC"
}

# The working directory of the sample runs: the tree from its description, its ZANTOR.CFG,
# a header with DOS and Unix line ends, bytes beyond ASCII and a Ctrl-Z (nothing behind it
# is copied), a background with Unix line ends and none at its end, and a header under a
# lower-case name.
sample="$out/sample"
"$linux/tools/bbs_builder/make_bbs" "$sources/example/sample_bbs.txt" "$sample/sbbs"
cp "$sources/example/ZANTOR.CFG" "$sample/"
printf '\xc9\xcd\xcd\xbb The Lantern Room\r\n\xc8\xcd\xcd\xbc Message Groups\n\x1a not copied\r\n' \
  >"$sample/MSGGRP.ASC"
printf '!|*\n!|c0F|S0101\n!|B00000HO9M' >"$sample/DIRLIST.RIP"
printf '\1h\1yDoors of The Lantern Room\r\n' >"$sample/xtrnsecs.asc"

# notice
for system in linux windows; do
  mkdir -p "$out/notice/$system"
  : >"$out/notice/$system/A"
done
both notice-question notice 1 '?'
both notice-slash notice 1 '/?'
same_tree notice "$out/notice/linux" "$out/notice/windows"
[ "$(listing "$out/notice/linux")" = "f A" ] || report "notice: the Linux run changed the directory"

# first-run
mkdir -p "$out/first-run/linux" "$out/first-run/windows"
both first-run first-run 1
same_tree first-run "$out/first-run/linux" "$out/first-run/windows"
[ -f "$out/first-run/linux/ZANTOR.CFG" ] || report "first-run: no ZANTOR.CFG on Linux"

# relative
for system in linux windows; do
  mkdir -p "$out/relative"
  cp -a "$sample" "$out/relative/$system"
done
both relative relative 0
completed relative relative
same_tree relative "$out/relative/linux" "$out/relative/windows"

# The second run replaces every menu (each made stale first, an earlier run's with its credit
# line, of a version that kept no record, so that none is left as the sysop's) under the name
# it has, and leaves no temporary file behind.
declare -A first_grps first_subs1
for system in linux windows; do
  menus="$out/relative/$system/sbbs/text/menu"
  cp -a "$out/relative/$system" "$out/relative/$system.first"
  for menu in "$menus"/*; do printf 'stale\r\n\1n\1h\1KMenu created by Zantor! 0.9  \r\n' >"$menu"; done
  rm "$menus/.zantor-written"
  first_grps[$system]=$(menu_file "$menus" grps.asc)
  first_subs1[$system]=$(menu_file "$menus" subs1.rip)
  mv "${first_grps[$system]}" "$menus/Grps.asc"
  mv "${first_subs1[$system]}" "$menus/Subs1.rip"
done
both second-run relative 0
same_tree second-run "$out/relative/linux" "$out/relative/windows"
for system in linux windows; do
  menus="$out/relative/$system/sbbs/text/menu"
  if [ -f "$menus/Grps.asc" ] && [ -f "$menus/Subs1.rip" ]; then
    mv "$menus/Grps.asc" "${first_grps[$system]}"
    mv "$menus/Subs1.rip" "${first_subs1[$system]}"
  else
    report "second-run: on $system a menu lost the name it had"
  fi
  same_tree "second-run on $system" "$out/relative/$system.first" "$out/relative/$system"
done

# stopped
mkdir -p "$out/stopped"
for system in linux windows; do
  cp -a "$sample" "$out/stopped/$system"
  rm "$out/stopped/$system/sbbs/ctrl/xtrn.cnf"
done
both stopped stopped 1
grep -q 'XTRN.CNF' "$out/stopped.linux.stderr" || report "stopped: no word of XTRN.CNF on Linux"
grep -q 'XTRN.CNF' "$out/stopped.windows.stderr" || report "stopped: no word of XTRN.CNF on Windows"
same_tree stopped "$out/stopped/linux" "$out/stopped/windows"

# absolute
linux_sbbs="$out/absolute/linux/sbbs/"
if [ ${#linux_sbbs} -gt 117 ]; then
  echo "end-to-end: $out is too long a path for ZANTOR.CFG (127 characters)" >&2
  exit 1
fi
mkdir -p "$out/absolute"
cp -a "$sample" "$out/absolute/linux"
cp -a "$sample" "$out/absolute/windows"
{
  printf '%s\r\n' "$linux_sbbs" "${linux_sbbs}text/menu/"
  tail -n +3 "$sources/example/ZANTOR.CFG"
} >"$out/absolute/linux/ZANTOR.CFG"
{
  # shellcheck disable=SC1003 # the backslashes end DOS paths
  printf '%s\r\n' 'X:\SBBS\' 'X:\SBBS\TEXT\MENU\'
  tail -n +3 "$sources/example/ZANTOR.CFG"
} >"$out/absolute/windows/ZANTOR.CFG"
ln -sfn "$out/absolute/windows" "$drive"
both absolute absolute 0
completed absolute absolute
same_tree absolute "$out/absolute/linux" "$out/absolute/windows" ZANTOR.CFG
same_tree "absolute and relative" "$out/relative/linux.first" "$out/absolute/linux" ZANTOR.CFG

leftovers=$(find "$out" -name '.*.zt*')
[ -z "$leftovers" ] || report "temporary files left: $leftovers"

if [ "$differences" -gt 0 ]; then
  echo "end-to-end: $differences differences between Linux and Windows; the runs are in $out" >&2
  exit 1
fi
echo "end-to-end: the same files and console bytes on Linux and under Wine"
