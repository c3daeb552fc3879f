#!/usr/bin/env bash
# A run of zantor as a sysop sees it: in a real terminal (tmux) of COLUMNS x ROWS, on one of
# the boards below, then checked line by line, scroll-back and final screen both:
#   - every warning line of a plain run of the same board stands whole on the screen (wrapped
#     by the terminal where it is long, never written over);
#   - every count line stands alone on its row, with the plain run's numbers;
#   - every other row is a heading with its dots or count, a closing line or blank.
#
# run_screen.sh ZANTOR MAKE_BBS SOURCE_DIR SHARED_DIR WORK_DIR BOARD COLUMNS ROWS
# BOARD: stock-3.19c (Synchronet's stock set, from SHARED_DIR), ini-beside-cnf (the sample
# board as .ini files beside older .cnf ones), group-500 (a group of 500 entries).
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
    stock-3.19c)
      cp -r "$shared_dir/sbbs-stock/v3.19c-2022" "$dir/sbbs"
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

if [ "$board" = stock-3.19c ] && [ ! -d "$shared_dir/sbbs-stock/v3.19c-2022" ]; then
  echo "SKIP: needs ../shared/sbbs-stock/v3.19c-2022 beside the checkout (not found at $shared_dir/sbbs-stock/v3.19c-2022)"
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
# Scroll-back and screen with wrapped rows joined into the lines written; the screen as shown.
# The terminal may still be taking in the last bytes: the count of menus is the last line.
for _ in $(seq 50); do
  tmux -L "$server" capture-pane -p -J -S - -E - -t run | sed 's/ *$//' >"$case_dir/lines.txt"
  grep -q ' up to date$' "$case_dir/lines.txt" && break
  sleep 0.1
done
tmux -L "$server" capture-pane -p -t run >"$case_dir/screen.txt"
tmux -L "$server" kill-server
trap - EXIT

failures=0
fail() {
  echo "FAIL ($board, ${columns}x$rows): $*"
  failures=$((failures + 1))
}

[ "$(cat "$case_dir/status")" = 0 ] || fail "zantor ended with status $(cat "$case_dir/status")"

# Warnings name files as they are on the disk: the plain run's own under the screen run's.
plain_dir=$(cd "$case_dir/plain" && pwd -P)
screen_dir=$(cd "$case_dir/screen" && pwd -P)
sed 's/ *$//' "$case_dir/plain.err" | while IFS= read -r line; do
  printf '%s\n' "${line//"$plain_dir/"/"$screen_dir/"}"
done >"$case_dir/warnings.txt"
grep -q '^zantor: warning: ' "$case_dir/warnings.txt" || fail "the plain run gave no warning"

# Every warning line whole, on rows of its own.
while IFS= read -r line; do
  grep -Fxq -- "$line" "$case_dir/lines.txt" || fail "warning line not whole on the screen: $line"
done <"$case_dir/warnings.txt"

# Every row that is not a warning line is one of the run's own, whole.
titles='(Message Groups and Sub-Boards|File Libraries and Directories|External Program Groups and Programs|Text Sections and Text Files)'
nouns='(Message Groups|Sub-Boards|Libraries|Directories|External Groups|Programs|Text Sections|Text Files)'
known="^(|(Reading in|Creating Menus for) $titles(\\.*|:? [0-9]+)|Number of $nouns = [0-9]+"
known+="|All Menus have been created\\.\\.\\.|Thank You for using Zantor! .*"
known+="|[A-Z_]+[0-9]*: [0-9]+ caller patterns|[0-9,]+ menus? written, [0-9,]+ up to date)\$"
while IFS= read -r line; do
  grep -Fxq -- "$line" "$case_dir/warnings.txt" && continue
  printf '%s\n' "$line" | grep -Eq -- "$known" || fail "a row that is no line of the run: '$line'"
done <"$case_dir/lines.txt"

# The count lines, alone on their rows, with the numbers of the plain run, in its order.
grep -E "^$titles: " "$case_dir/plain.out" |
  sed -E 's/^[^:]+: ([0-9]+) [^,]+, ([0-9]+) .*$/\1\n\2/' >"$case_dir/plain-counts.txt" || true
grep -E "^Number of $nouns = [0-9]+\$" "$case_dir/lines.txt" | grep -Eo '[0-9]+$' \
  >"$case_dir/screen-counts.txt" || true
[ "$(wc -l <"$case_dir/screen-counts.txt")" -eq 8 ] ||
  fail "$(wc -l <"$case_dir/screen-counts.txt") count lines stand alone, not 8"
cmp -s "$case_dir/plain-counts.txt" "$case_dir/screen-counts.txt" ||
  fail "the counts differ from the plain run's: $(tr '\n' ' ' <"$case_dir/screen-counts.txt")"
for noun in "Message Groups" "Sub-Boards" "Libraries" "Directories" "External Groups" "Programs" \
  "Text Sections" "Text Files"; do
  grep -Eq "^Number of $noun = [0-9]+\$" "$case_dir/lines.txt" || fail "no row of its own for 'Number of $noun'"
done

# The final screen ends with the count of menus, on its row alone.
last=$(grep -v '^ *$' "$case_dir/screen.txt" | tail -n 1 | sed 's/ *$//')
printf '%s\n' "$last" | grep -Eq '^[0-9,]+ menus? written, [0-9,]+ up to date$' ||
  fail "the final screen ends with '$last'"

if [ "$failures" -gt 0 ]; then
  echo "--- the lines on the screen ($case_dir/lines.txt):"
  cat "$case_dir/lines.txt"
  exit 1
fi
echo "$board at ${columns}x$rows: $(wc -l <"$case_dir/warnings.txt") warning lines whole, 8 count lines alone"
