#!/usr/bin/env bash
# A run of zantor as a sysop sees it: in a real terminal (tmux) of COLUMNS x ROWS, on one of
# the boards below, then checked row by row as the terminal shows them, scroll-back and final
# screen both:
#   - no row ends and the next starts inside a word (but a word longer than a row);
#   - every line of a plain run's standard error starts with "zantor:", and every warning's
#     words stand on the screen in their order, on rows of their own;
#   - every count line stands alone on its row, with the plain run's numbers;
#   - every other line is a heading with its dots or count, a closing line or blank.
#
# run_screen.sh ZANTOR MAKE_BBS SOURCE_DIR SHARED_DIR WORK_DIR BOARD COLUMNS ROWS
# BOARD: stock-2.30b, stock-3.19c, stock-3.22a (Synchronet's stock sets, from SHARED_DIR),
# ini-beside-cnf (the sample board as .ini files beside older .cnf ones), group-500 (a group
# of 500 entries).
# Exit status 77 (skipped) where tmux, or the stock set, is not there.
set -euo pipefail

zantor=$1 make_bbs=$2 source_dir=$3 shared_dir=$4 work_dir=$5 board=$6 columns=$7 rows=$8

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

case_dir="$work_dir/$board-${columns}x$rows"
rm -rf "$case_dir"
mkdir -p "$case_dir"

# The board under $1/sbbs, with the sample ZANTOR.CFG (sbbs\ and sbbs\text\menu\) beside it.
make_board() {
  local dir=$1
  mkdir -p "$dir"
  case "$board" in
    stock-*)
      cp -r "$shared_dir/sbbs-stock/$stock_set" "$dir/sbbs"
      chmod -R u+w "$dir/sbbs"
      mkdir -p "$dir/sbbs/text/menu"
      ;;
    ini-beside-cnf)
      "$make_bbs" "$source_dir/example/sample_bbs.txt" "$dir/sbbs"
      find "$dir/sbbs" -type f -exec touch -d '2019-06-01 12:00' {} +
      "$make_bbs" --ini "$source_dir/example/sample_bbs.txt" "$dir/sbbs"
      ;;
    group-500)
      {
        echo "message-group Local"
        echo "  sub-board Sysops Only"
        echo "  requirement LEVEL 90"
        for i in $(seq 2 500); do echo "  sub-board Sub-Board $i"; done
        echo "file-library Main"
        for i in $(seq 1 500); do echo "  directory Directory $i"; done
        echo "program-section Games"
        echo "  program Trade Wars"
        echo "text-section INFO Information"
        echo "  text-file RULES.TXT House Rules"
      } >"$case_dir/group-500.txt"
      "$make_bbs" "$case_dir/group-500.txt" "$dir/sbbs"
      ;;
    *)
      echo "unknown board $board"
      exit 2
      ;;
  esac
  cp "$source_dir/example/ZANTOR.CFG" "$dir/ZANTOR.CFG"
}

case "$board" in
  stock-2.30b) stock_set=v2.30b-2000 ;;
  stock-3.19c) stock_set=v3.19c-2022 ;;
  stock-3.22a) stock_set=v3.22a-2026-ini ;;
  *) stock_set= ;;
esac
if [ -n "$stock_set" ] && [ ! -d "$shared_dir/sbbs-stock/$stock_set" ]; then
  echo "SKIP: needs ../shared/sbbs-stock/$stock_set beside the checkout (not found at $shared_dir/sbbs-stock/$stock_set)"
  exit 77
fi

# The plain run: its warnings and its counts are what the screen must show.
make_board "$case_dir/plain"
(cd "$case_dir/plain" && env -u NO_COLOR "$zantor" </dev/null >../plain.out 2>../plain.err) || {
  echo "the plain run failed:"
  cat "$case_dir/plain.err"
  exit 1
}

# The same run at a terminal of its own: a tmux server of this test alone, its pane kept
# open after zantor ends until the screen is read.
make_board "$case_dir/screen"
server="zantor-screen-$$-$board-$columns"
trap 'tmux -L "$server" kill-server >/dev/null 2>&1 || true' EXIT
tmux -L "$server" -f /dev/null new-session -d -s run -x "$columns" -y "$rows" \
  -c "$case_dir/screen" \
  "env -u NO_COLOR '$zantor'; echo \$? >'$case_dir/status'; tmux -L '$server' wait-for -S done; sleep 600"
timeout 120 tmux -L "$server" wait-for done
# The rows as the terminal shows them, scroll-back and screen; the screen alone as shown.
# The terminal may still be taking in the last bytes: the count of menus is the last line.
for _ in $(seq 50); do
  tmux -L "$server" capture-pane -p -S - -E - -t run | sed 's/ *$//' >"$case_dir/rows.txt"
  grep -v '^ *$' "$case_dir/rows.txt" | tail -n 1 | grep -Eq '(up to date|kept|warnings?|\(above\))$' &&
    break
  sleep 0.1
done
tmux -L "$server" capture-pane -p -t run | sed 's/ *$//' >"$case_dir/screen.txt"
tmux -L "$server" kill-server
trap - EXIT

failures=0
fail() {
  echo "FAIL ($board, ${columns}x$rows): $*"
  failures=$((failures + 1))
}

[ "$(cat "$case_dir/status")" = 0 ] || fail "zantor ended with status $(cat "$case_dir/status")"

# No word split by the terminal: a row filled to its last column that ends in a word whose
# rest starts the next row, unless the row holds nothing but that word.
awk -v columns="$columns" '
  NR > 1 && length(previous) == columns && previous ~ /[^ ]$/ && $0 ~ /^[^ ]/ &&
    previous ~ /[^ ] +[^ ]/ {
    print "a word split across rows " NR - 1 " and " NR ": \"" previous "\" / \"" $0 "\""
  }
  { previous = $0 }
' "$case_dir/rows.txt" >"$case_dir/split-words.txt"
while IFS= read -r split; do fail "$split"; done <"$case_dir/split-words.txt"

# The lines the run wrote: rows that go on in the next (filled by the terminal, or wrapped by
# zantor with two blanks before the next row) joined into one, at a blank where zantor broke.
awk -v columns="$columns" '
  function flush() { if (have) print line; have = 0 }
  {
    if (have && joinNext) { line = line $0 }
    else if (have && $0 ~ /^  [^ ]/) { line = line " " substr($0, 3) }
    else { flush(); line = $0 }
    have = 1
    joinNext = length($0) == columns
  }
  END { flush() }
' "$case_dir/rows.txt" >"$case_dir/lines.txt"

# Every line on standard error through a pipe starts with the program's name.
if grep -vn '^zantor: ' "$case_dir/plain.err" >"$case_dir/unprefixed.txt"; then
  while IFS= read -r line; do fail "a line of standard error without 'zantor: ': $line"; done \
    <"$case_dir/unprefixed.txt"
fi

# Warnings name files as they are on the disk: the plain run's own under the screen run's. A
# line after the first of a message has no name before it on the screen.
plain_dir=$(cd "$case_dir/plain" && pwd -P)
screen_dir=$(cd "$case_dir/screen" && pwd -P)
sed 's/ *$//' "$case_dir/plain.err" | while IFS= read -r line; do
  line=${line//"$plain_dir/"/"$screen_dir/"}
  case "$line" in
    "zantor: warning: "*) printf '%s\n' "$line" ;;
    *) printf '%s\n' "${line#zantor: }" ;;
  esac
done >"$case_dir/warnings.txt"
if [ "$board" != stock-3.22a ]; then
  grep -q '^zantor: warning: ' "$case_dir/warnings.txt" || fail "the plain run gave no warning"
fi

# Every warning's words in their order, on rows of their own: its text without blanks stands
# in the text of the screen's lines that start with "zantor:" without blanks.
grep '^zantor: ' "$case_dir/lines.txt" | tr -d ' \n' >"$case_dir/screen-words.txt" || true
while IFS= read -r line; do
  grep -Fq -- "$(printf '%s' "$line" | tr -d ' ')" "$case_dir/screen-words.txt" ||
    fail "warning not on the screen word for word: $line"
done <"$case_dir/warnings.txt"

# Every line that is not one of zantor's messages is one of the run's own, whole.
titles='(Message Groups and Sub-Boards|File Libraries and Directories|External Program Groups and Programs|Text Sections and Text Files)'
nouns='(Message Groups|Sub-Boards|Libraries|Directories|External Groups|Programs|Text Sections|Text Files)'
closing='[0-9,]+ menus? written in [^ ].*, [0-9,]+ up to date(, [0-9,]+ kept)?(, [0-9,]+ warnings? \(above\))?'
known="^(|(Reading in|Creating Menus for) $titles(\\.*|:? [0-9]+)|Number of $nouns = [0-9]+"
known+="|All Menus have been created\\.\\.\\.|Thank You for using Zantor! .*"
known+="|[A-Z_]+[0-9]*: written in [0-9]+ blocks(, one per kind of caller \\(see the preview\\))?"
known+="|$closing)\$"
while IFS= read -r line; do
  case "$line" in zantor:*) continue ;; esac
  printf '%s\n' "$line" | grep -Eq -- "$known" || fail "a line that is no line of the run: '$line'"
done <"$case_dir/lines.txt"

# The count lines, alone on their rows, with the numbers of the plain run, in its order.
grep -E "^$titles: " "$case_dir/plain.out" |
  sed -E 's/^[^:]+: ([0-9]+) [^,]+, ([0-9]+) .*$/\1\n\2/' >"$case_dir/plain-counts.txt" || true
grep -E "^Number of $nouns = [0-9]+\$" "$case_dir/rows.txt" | grep -Eo '[0-9]+$' \
  >"$case_dir/screen-counts.txt" || true
[ "$(wc -l <"$case_dir/screen-counts.txt")" -eq 8 ] ||
  fail "$(wc -l <"$case_dir/screen-counts.txt") count lines stand alone, not 8"
cmp -s "$case_dir/plain-counts.txt" "$case_dir/screen-counts.txt" ||
  fail "the counts differ from the plain run's: $(tr '\n' ' ' <"$case_dir/screen-counts.txt")"
for noun in "Message Groups" "Sub-Boards" "Libraries" "Directories" "External Groups" "Programs" \
  "Text Sections" "Text Files"; do
  grep -Eq "^Number of $noun = [0-9]+\$" "$case_dir/rows.txt" || fail "no row of its own for 'Number of $noun'"
done

# The final screen ends with the count of menus, on rows of its own: it names the menu
# directory and counts the warnings given, as the plain run's count does.
last=$(grep -v '^ *$' "$case_dir/lines.txt" | tail -n 1)
printf '%s\n' "$last" | grep -Eq "^$closing\$" || fail "the run ends with '$last'"
warnings=$(grep -c '^zantor: warning: ' "$case_dir/plain.err" || true)
case "$warnings" in
  0) counted='up to date' ;;
  1) counted=', 1 warning (above)' ;;
  *) counted=", $warnings warnings (above)" ;;
esac
case "$last" in
  *"$counted") ;;
  *) fail "the count of menus does not count the $warnings warnings: '$last'" ;;
esac
# A path longer than the row is cut where the row ends: compared without blanks.
case "${last// /}" in
  *"writtenin${screen_dir// /}/sbbs/text/menu,"*) ;;
  *) fail "the count of menus does not name the menu directory: '$last'" ;;
esac
plain_last=$(tail -n 1 "$case_dir/plain.out")
case "$warnings:$plain_last" in
  0:*' up to date' | 1:*', 1 warning' | *:*", $warnings warnings") ;;
  *) fail "the plain run's count does not count its $warnings warnings: '$plain_last'" ;;
esac
grep -Fq -- "$(printf '%s' "$last" | cut -d' ' -f1-3)" "$case_dir/screen.txt" ||
  fail "the final screen does not show '$last'"

if [ "$failures" -gt 0 ]; then
  echo "--- the rows on the screen ($case_dir/rows.txt):"
  cat "$case_dir/rows.txt"
  exit 1
fi
echo "$board at ${columns}x$rows: $(wc -l <"$case_dir/warnings.txt") warning lines word for word, 8 count lines alone"
