// zantor_bench: runs the zantor binary on synthetic BBS trees of several sizes and prints a
// Markdown table of its wall time, peak memory and output against the time `cp -r` takes to
// copy the same menu tree on the same file system: a fresh run against a copy of its tree, an
// unchanged re-run against the same copy, and a re-run after one message group was renamed
// against `cp -r` of the tree over an existing copy of it. A fresh run's files are on the disk
// when it ends, so its floor is also taken with `sync -f` of the copy; and the sync calls of a
// fresh run and of an unchanged re-run are counted, each kind apart (with strace).
//
//     zantor_bench --zantor PATH [--work DIR] [--runs N] [--sizes NAME,NAME...] [--keep]
//                  [--heads] [--large-ini MIB]
//
// --keep leaves each size's tree and its last menu tree in the work directory; --heads gives
// every kind of menu a header and a background file of the sysop's. Then one run on a board
// whose MSGS.INI is MIB MiB long (1024 unless told; 0: none), written for it and removed
// after, for the peak memory of a run on an input far larger than what it keeps. Linux only:
// the child's peak memory comes from wait4(2).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bbs_builder/bbs_description.h"
#include "bbsdata/area_lists.h"

namespace fs = std::filesystem;
using zantor::bbs_builder::Area;
using zantor::bbs_builder::BbsDescription;
using zantor::bbs_builder::TextSection;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "zantor_bench: " << message << "\n";
  std::exit(1);
}

// One synthetic tree: every area of the three .CNF files gets `groups` groups sharing
// `items` items, and FILE.CNF gets `sections` text sections of `entries` text files each.
struct TreeSize {
  std::string name;
  int groups;
  int items;
  int sections;
  int entries;
  bool restricted = false;  ///< every fourth item for level 90, run with --per-caller
  bool ini = false;         ///< the .ini form of Synchronet 3.20 and later
};

const std::vector<TreeSize> allSizes = {{"stock", 2, 26, 2, 13},
                                        {"half", 500, 15000, 50, 100},
                                        {"large", 1000, 30000, 100, 100},
                                        {"many-groups", 32767, 32767, 32767, 1},
                                        {"many-groups-ini", 32767, 32767, 32767, 1, false, true},
                                        {"huge-group", 1, 30000, 1, 30000},
                                        {"restricted", 1000, 30000, 100, 100, true}};

// Names of the lengths a real board has, 20 to 40 characters, each different.
std::string groupName(const char* kind, int n) {
  std::string name = std::string(kind) + " " + std::to_string(n + 1);
  static const char* const tails[] = {" Network", " of the Lantern Room", " Area",
                                      " and Friends of the Board"};
  name += tails[n % 4];
  return name.substr(0, 40);
}

std::string itemName(const char* kind, int n) {
  static const char* const tails[] = {" General Discussion", " Uploads", " for Sysops Only",
                                      " Retro Computing and Games"};
  std::string name = std::string(kind) + " " + std::to_string(n + 1) + tails[n % 4];
  return name.substr(0, 40);
}

// Items are spread evenly, in group order, as SCFG keeps them.
Area makeArea(const TreeSize& size, const char* groupKind, const char* itemKind) {
  Area area;
  for (int g = 0; g < size.groups; ++g) area.groups.push_back(groupName(groupKind, g));
  for (int i = 0; i < size.items; ++i) {
    auto group = static_cast<std::int16_t>(static_cast<long long>(i) * size.groups / size.items);
    area.items.push_back({group, itemName(itemKind, i)});
    // The sysops' items stand among the others: each list in blocks per caller pattern.
    if (size.restricted && i % 4 == 2) area.items.back().requirement = "LEVEL 90";
  }
  return area;
}

// `renamed`: the first message group under another name, as after a sysop's edit in SCFG.
BbsDescription makeBbs(const TreeSize& size, bool renamed) {
  BbsDescription bbs;
  bbs.messages = makeArea(size, "Message Group", "Sub-Board");
  if (renamed && !bbs.messages.groups.empty()) bbs.messages.groups.front() = "Renamed Group";
  bbs.files = makeArea(size, "File Library", "Directory");
  bbs.programs = makeArea(size, "Door Section", "Program");
  bbs.fileTableCounts = {2, 1, 3, 2, 0, 4, 1};
  bbs.programTableCounts = {5, 2};
  for (int s = 0; s < size.sections; ++s) {
    TextSection section;
    section.code = "T" + std::to_string(s + 1);
    section.name = groupName("Text Section", s);
    for (int e = 0; e < size.entries; ++e) {
      section.entries.push_back({"FILE" + std::to_string(e + 1) + ".TXT", itemName("Bulletin", e)});
    }
    bbs.textSections.push_back(std::move(section));
  }
  return bbs;
}

// What the area lists hold at their largest: one area's groups and items, plus the text
// sections, which stay for the rest of the run.
std::size_t listsBytes(const TreeSize& size) {
  auto bytes = [](std::size_t n, std::size_t each) { return n * each; };
  std::size_t binaryArea =
      bytes(size.groups, sizeof(zantor::GroupNode)) + bytes(size.items, sizeof(zantor::ItemNode));
  std::size_t textArea =
      bytes(size.sections, sizeof(zantor::GroupNode)) +
      bytes(static_cast<std::size_t>(size.sections) * size.entries, sizeof(zantor::ItemNode));
  return std::max(binaryArea, textArea) + bytes(size.sections, sizeof(zantor::TextSectionNode));
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) fail("cannot write " + path.string());
}

// The sysop's own header and background files for every kind of menu.
void writeHeads(const fs::path& directory) {
  for (const char* stem : {"MSGGRP", "SUBLIST", "LIBLIST", "DIRLIST", "XTRNSECS", "XTRNLIST",
                           "TEXTSECS", "TEXTLIST"}) {
    std::string asc = "\1l\1h\1b+--------------------------------------------+\r\n";
    asc += "\1h\1b|\1h\1w  The Lantern Room BBS  " + std::string(stem) + "\1h\1b\r\n";
    asc += "\1h\1b+--------------------------------------------+\r\n";
    writeText(directory / (std::string(stem) + ".ASC"), asc);
    std::string rip = "!|*|w0513201310|c00|S0107\r\n";
    for (int line = 0; line < 6; ++line) {
      rip +=
          "!|1B00000000LC0300000F080700000007000000|1U0I0HH711000" + std::to_string(line) + "\r\n";
    }
    writeText(directory / (std::string(stem) + ".RIP"), rip);
  }
}

std::string configText(const fs::path& sbbs, const fs::path& menus) {
  std::string text = sbbs.string() + "/\r\n" + menus.string() + "/\r\n1\r\n";
  const char* titles[] = {"Message Groups",   "Sub-Boards of", "File Libraries", "Directories of",
                          "Program Sections", "Programs of",   "Text Sections",  "Text Files of"};
  for (const char* title : titles) {
    for (int form = 0; form < 2; ++form) text += std::string(title) + "\r\n";
  }
  text += "\1gEnter Choice or \1wQ\1guit :\r\n";
  return text;
}

struct Child {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = -1;
};

// Runs `argv` in `directory` with its standard output in `output`, and waits for it.
Child runChild(const std::vector<std::string>& argv, const fs::path& directory,
               const fs::path& output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) fail("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) fail("wait4: " + std::string(std::strerror(errno)));
  auto end = std::chrono::steady_clock::now();
  Child child;
  child.seconds = std::chrono::duration<double>(end - start).count();
  child.maxRssKiB = usage.ru_maxrss;
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return child;
}

// Writes back what earlier steps left dirty, so that no step pays for the one before it.
void settle(const fs::path& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) fail("cannot open " + directory.string());
  syncfs(fd);
  close(fd);
}

struct TreeCount {
  long files = 0;
  long long bytes = 0;
  long strays = 0;  // temporary files left behind
};

TreeCount countTree(const fs::path& directory) {
  TreeCount count;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    // The lock file (on Windows) and the record of the menus written that a run keeps in its
    // menu directory are no menus.
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == ".zantor.lock" || name == ".zantor-written") continue;
    ++count.files;
    count.bytes += static_cast<long long>(entry.file_size());
    if (entry.path().filename().string().front() == '.') ++count.strays;
  }
  return count;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct SizeResult {
  TreeSize size;
  TreeCount output;
  std::vector<double> fresh, floor, ratio, unchanged, unchangedRatio, overFloor, renamed,
      renamedRatio, syncedFloor, syncedRatio;
  std::vector<double> freshRssMiB, rerunRssMiB;
  std::vector<double> preview, previewRatio;  // zantor --preview beside a fresh run
  std::vector<double> previewRssMiB;
  long renamedFiles = 0;  // menus the re-run after the rename gave a new time stamp
  // The sync calls of a fresh run and of an unchanged re-run, by name (see countSyncCalls).
  std::map<std::string, long> freshSyncs, unchangedSyncs;
};

const std::string cpPath = "/bin/cp";
const std::string syncPath = "/bin/sync";
const std::string stracePath = "/usr/bin/strace";

// The calls that put files on the disk, counted per run: a file's data (fdatasync), its
// write-back started or waited for (sync_file_range), a directory (fsync), and those that write
// back every program's data (syncfs, sync), which a run must not make.
const char* const syncCalls[] = {"fdatasync", "sync_file_range", "fsync", "syncfs", "sync"};

// Runs `command` in `directory` under strace -c and counts its sync calls, threads included;
// empty where strace is missing.
std::map<std::string, long> countSyncCalls(const std::vector<std::string>& command,
                                           const fs::path& directory, const fs::path& output) {
  std::map<std::string, long> counts;
  if (!fs::exists(stracePath)) return counts;
  const fs::path summary = output.string() + ".strace";
  // Only the calls counted stop the run (--seccomp-bpf): the others go at full speed.
  std::vector<std::string> traced = {stracePath,
                                     "-f",
                                     "--seccomp-bpf",
                                     "-qq",
                                     "-c",
                                     "-o",
                                     summary.string(),
                                     "-e",
                                     "trace=fdatasync,sync_file_range,fsync,syncfs,sync"};
  traced.insert(traced.end(), command.begin(), command.end());
  if (runChild(traced, directory, output).status != 0) fail("the traced run failed");
  for (const char* call : syncCalls) counts[call] = 0;
  // "% time  seconds  usecs/call  calls  errors  syscall": the calls are the fourth column.
  std::ifstream in(summary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() >= 5 && counts.count(words.back())) counts[words.back()] = std::stol(words[3]);
  }
  return counts;
}

// The tree is built in a child process. A child forked later inherits the high-water mark of
// this process's resident set, and wait4 reports it as the child's own when it is larger: so
// this process stays as small as it started.
void buildTree(const TreeSize& size, const fs::path& sbbs, bool renamed) {
  std::cout.flush();
  pid_t pid = fork();
  if (pid < 0) fail("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    try {
      if (size.ini) {
        zantor::bbs_builder::writeBbsIniTree(makeBbs(size, renamed), sbbs);
      } else {
        zantor::bbs_builder::writeBbsTree(makeBbs(size, renamed), sbbs);
      }
    } catch (const std::exception& error) {
      std::cerr << "zantor_bench: " << error.what() << "\n";
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail("cannot build the " + size.name + " tree in " + sbbs.string());
  }
}

// Menus in `directory` whose modification time is later than `since`.
long filesNewerThan(const fs::path& directory, fs::file_time_type since) {
  long count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.last_write_time() > since) ++count;
  }
  return count;
}

SizeResult benchSize(const TreeSize& size, const fs::path& zantor, const fs::path& work, int runs,
                     bool keep, bool heads) {
  SizeResult result;
  result.size = size;
  fs::path root = work / size.name;
  fs::remove_all(root);
  fs::path sbbs = root / "sbbs";
  fs::path renamedSbbs = root / "sbbs-renamed";
  std::cerr << size.name << ": building the trees..." << std::flush;
  buildTree(size, sbbs, false);
  buildTree(size, renamedSbbs, true);
  std::cerr << " runs:";
  std::vector<std::string> command = {zantor.string()};
  if (size.restricted) command.push_back("--per-caller");
  for (int run = 0; run < runs; ++run) {
    fs::path at = root / "run";
    fs::remove_all(at);
    fs::path cwd = at / "fresh";
    fs::path menus = cwd / "menu";
    fs::create_directories(menus);
    writeText(cwd / "ZANTOR.CFG", configText(sbbs, menus));
    if (heads) writeHeads(cwd);

    // The preview of the same tree, beside an empty menu directory of its own, as the fresh
    // run finds its own.
    fs::path previewCwd = at / "preview-run";
    fs::create_directories(previewCwd / "menu");
    writeText(previewCwd / "ZANTOR.CFG", configText(sbbs, previewCwd / "menu"));
    if (heads) writeHeads(previewCwd);
    std::vector<std::string> previewCommand = command;
    previewCommand.push_back("--preview");
    previewCommand.push_back((previewCwd / "pages").string());
    settle(root);
    Child preview = runChild(previewCommand, previewCwd, at / "preview.out");
    if (preview.status != 0)
      fail(size.name + ": the preview ended with status " + std::to_string(preview.status) +
           ", see " + (at / "preview.out").string());

    settle(root);
    Child fresh = runChild(command, cwd, at / "fresh.out");
    if (fresh.status != 0)
      fail(size.name + ": zantor ended with status " + std::to_string(fresh.status) + ", see " +
           (at / "fresh.out").string());
    TreeCount output = countTree(menus);
    if (output.strays != 0) fail(size.name + ": temporary files left in " + menus.string());
    if (run > 0 && (output.files != result.output.files || output.bytes != result.output.bytes)) {
      fail(size.name + ": the runs wrote different trees");
    }
    result.output = output;

    settle(root);
    fs::path copy = at / "copy";
    Child floor = runChild({cpPath, "-r", menus.string(), copy.string()}, at, "/dev/null");
    if (floor.status != 0) fail(size.name + ": cp failed");
    // zantor's own files are on the disk when it ends; a copy's are once `sync -f` has synced
    // the file system it is on.
    Child synced = runChild({syncPath, "-f", copy.string()}, at, "/dev/null");
    if (synced.status != 0) fail(size.name + ": sync failed");

    // The same run again over its own menus: nothing changed.
    settle(root);
    Child unchanged = runChild(command, cwd, at / "unchanged.out");
    if (unchanged.status != 0) fail(size.name + ": the unchanged re-run failed");

    // One group renamed, over an existing tree. Its floor is cp -r over the same tree, which
    // rewrites every file in place.
    settle(root);
    Child over = runChild({cpPath, "-r", menus.string() + "/.", copy.string()}, at, "/dev/null");
    if (over.status != 0) fail(size.name + ": cp over the copy failed");
    fs::path again = at / "again";
    fs::create_directories(again);
    writeText(again / "ZANTOR.CFG", configText(renamedSbbs, copy));
    if (heads) writeHeads(again);
    settle(root);
    fs::file_time_type before = fs::file_time_type::clock::now();
    Child renamed = runChild(command, again, at / "renamed.out");
    if (renamed.status != 0) fail(size.name + ": the re-run after the rename failed");
    if (countTree(copy).files != output.files) fail(size.name + ": the tree changed its files");
    result.renamedFiles = filesNewerThan(copy, before);

    result.fresh.push_back(fresh.seconds);
    result.floor.push_back(floor.seconds);
    result.ratio.push_back(fresh.seconds / floor.seconds);
    result.syncedFloor.push_back(floor.seconds + synced.seconds);
    result.syncedRatio.push_back(fresh.seconds / (floor.seconds + synced.seconds));
    result.unchanged.push_back(unchanged.seconds);
    result.unchangedRatio.push_back(unchanged.seconds / floor.seconds);
    result.overFloor.push_back(over.seconds);
    result.renamed.push_back(renamed.seconds);
    result.renamedRatio.push_back(renamed.seconds / over.seconds);
    result.preview.push_back(preview.seconds);
    result.previewRatio.push_back(preview.seconds / fresh.seconds);
    result.previewRssMiB.push_back(static_cast<double>(preview.maxRssKiB) / 1024.0);
    result.freshRssMiB.push_back(static_cast<double>(fresh.maxRssKiB) / 1024.0);
    result.rerunRssMiB.push_back(static_cast<double>(unchanged.maxRssKiB) / 1024.0);
    std::cerr << " " << run + 1 << std::flush;
    if (keep && run + 1 == runs) {
      fs::remove_all(root / "menu");
      fs::rename(menus, root / "menu");
    }
    settle(root);
    fs::remove_all(at);
  }
  // Once more, traced, for the sync calls of a fresh run and of an unchanged re-run.
  fs::path traced = root / "traced";
  fs::create_directories(traced / "menu");
  writeText(traced / "ZANTOR.CFG", configText(sbbs, traced / "menu"));
  if (heads) writeHeads(traced);
  result.freshSyncs = countSyncCalls(command, traced, root / "traced-fresh.out");
  result.unchangedSyncs = countSyncCalls(command, traced, root / "traced-unchanged.out");
  fs::remove_all(traced);
  std::cerr << "\n";
  if (!keep) fs::remove_all(root);
  return result;
}

struct LargeIniResult {
  double mebibytes = 0;  // of MSGS.INI
  double seconds = 0;
  double rssMiB = 0;
  long menus = 0;
};

// The stock-sized board in its .ini form, whose MSGS.INI then goes on with one more group of
// `mebibytes` MiB of description lines: far more than a run keeps of it. Its tree is removed
// when the run is done.
LargeIniResult benchLargeIni(const fs::path& zantor, const fs::path& work, int mebibytes) {
  const TreeSize size{"large-ini", 2, 26, 2, 13, false, true};
  const fs::path root = work / size.name;
  fs::remove_all(root);
  std::cerr << "large-ini: writing " << mebibytes << " MiB of MSGS.INI..." << std::flush;
  buildTree(size, root / "sbbs", false);
  const fs::path msgs = root / "sbbs/ctrl/msgs.ini";
  {
    std::ofstream out(msgs, std::ios::binary | std::ios::app);
    std::string block = "[grp:Filler]\r\n";
    const std::string line = "\tdescription=One of many lines of the same key in one group\r\n";
    while (block.size() + line.size() <= 1024 * 1024) block += line;
    const auto target = static_cast<std::uintmax_t>(mebibytes) * 1024 * 1024;
    for (std::uintmax_t written = fs::file_size(msgs); written < target && out;
         written += block.size()) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    if (!out) fail("cannot write " + msgs.string());
  }
  LargeIniResult result;
  result.mebibytes = static_cast<double>(fs::file_size(msgs)) / (1024.0 * 1024.0);
  const fs::path cwd = root / "run";
  const fs::path menus = cwd / "menu";
  fs::create_directories(menus);
  writeText(cwd / "ZANTOR.CFG", configText(root / "sbbs", menus));
  settle(root);
  std::cerr << " run" << std::flush;
  Child run = runChild({zantor.string(), "--quiet"}, cwd, root / "run.out");
  if (run.status != 0) {
    fail("large-ini: zantor ended with status " + std::to_string(run.status) + ", see " +
         (root / "run.out").string());
  }
  result.seconds = run.seconds;
  result.rssMiB = static_cast<double>(run.maxRssKiB) / 1024.0;
  result.menus = countTree(menus).files;
  std::cerr << "\n";
  fs::remove_all(root);
  return result;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printTable(const std::vector<SizeResult>& results, int runs) {
  std::cout
      << "| tree | groups / items per area | text sections × files | menu files | menu KiB | "
         "fresh s | cp -r s | ratio | cp -r + sync s | ratio | unchanged re-run s | ratio | "
         "cp -r over it s | "
         "re-run after a rename s | ratio | menus rewritten | peak RSS MiB | lists MiB | "
         "lists + 8 MiB | preview s | × fresh | preview peak RSS MiB |\n"
         "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
         "---:|---:|---:|---:|\n";
  for (const SizeResult& r : results) {
    double lists = static_cast<double>(listsBytes(r.size)) / (1024.0 * 1024.0);
    std::cout << "| " << r.size.name << " | " << r.size.groups << " / " << r.size.items << " | "
              << r.size.sections << " × " << r.size.entries << " | " << r.output.files << " | "
              << fixed(static_cast<double>(r.output.bytes) / 1024.0, 0) << " | "
              << fixed(median(r.fresh), 3) << " | " << fixed(median(r.floor), 3) << " | "
              << fixed(median(r.ratio), 2) << " | " << fixed(median(r.syncedFloor), 3) << " | "
              << fixed(median(r.syncedRatio), 2) << " | " << fixed(median(r.unchanged), 3) << " | "
              << fixed(median(r.unchangedRatio), 2) << " | " << fixed(median(r.overFloor), 3)
              << " | " << fixed(median(r.renamed), 3) << " | " << fixed(median(r.renamedRatio), 2)
              << " | " << r.renamedFiles << " | " << fixed(median(r.freshRssMiB), 1) << " / "
              << fixed(median(r.rerunRssMiB), 1) << " | " << fixed(lists, 1) << " | "
              << fixed(lists + 8, 1) << " | " << fixed(median(r.preview), 3) << " | "
              << fixed(median(r.previewRatio), 2) << " | " << fixed(median(r.previewRssMiB), 1)
              << " |\n";
  }
  std::cout
      << "\nMedians of " << runs
      << " runs. Each run: zantor into a fresh menu directory; cp -r of that tree into a "
         "fresh directory (the copy floor, the ratio of the fresh run and of the unchanged "
         "re-run), then sync (with the copy, the floor of a fresh run, whose files are on "
         "the disk when it ends); zantor again over its own tree, nothing changed; cp -r of "
         "the tree over the copy; zantor over the copy after one message group was renamed (its "
         "ratio: "
         "over the cp -r over the copy). Peak RSS: fresh / unchanged re-run. Preview: zantor "
         "--preview of the same tree beside an empty menu directory, against the fresh run, and "
         "its peak RSS.\n";
  std::cout << "\n| tree | run |";
  for (const char* call : syncCalls) std::cout << " " << call << " |";
  std::cout << "\n|---|---|";
  for (std::size_t i = 0; i < std::size(syncCalls); ++i) std::cout << "---:|";
  std::cout << "\n";
  for (const SizeResult& r : results) {
    for (const auto& [name, counts] :
         {std::pair{"fresh", &r.freshSyncs}, std::pair{"unchanged re-run", &r.unchangedSyncs}}) {
      if (counts->empty()) continue;
      std::cout << "| " << r.size.name << " | " << name << " |";
      for (const char* call : syncCalls) std::cout << " " << counts->at(call) << " |";
      std::cout << "\n";
    }
  }
  std::cout << "\nSync calls of one run each, counted with strace -f -c (none where strace is "
               "missing): fdatasync syncs a file's data, sync_file_range starts a file's "
               "write-back or waits for it, fsync syncs a directory; syncfs and sync would write "
               "back every program's data.\n";
  const SizeResult* half = nullptr;
  const SizeResult* large = nullptr;
  for (const SizeResult& r : results) {
    if (r.size.name == "half") half = &r;
    if (r.size.name == "large") large = &r;
  }
  if (half && large) {
    std::cout << "Doubling (large / half): zantor " +
                     fixed(median(large->fresh) / median(half->fresh), 2) + "×, cp -r " +
                     fixed(median(large->floor) / median(half->floor), 2) + "×.\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path zantor;
  fs::path work = fs::temp_directory_path() / "zantor-bench";
  int runs = 5;
  bool keep = false;
  bool heads = false;
  int largeIniMiB = 1024;
  std::vector<TreeSize> sizes = allSizes;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--zantor") {
      zantor = fs::absolute(value());
    } else if (arg == "--work") {
      work = fs::absolute(value());
    } else if (arg == "--runs") {
      runs = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--heads") {
      heads = true;
    } else if (arg == "--large-ini") {
      largeIniMiB = std::max(0, std::atoi(value().c_str()));
    } else if (arg == "--sizes") {
      std::stringstream names(value());
      sizes.clear();
      for (std::string name; std::getline(names, name, ',');) {
        auto found = std::find_if(allSizes.begin(), allSizes.end(),
                                  [&](const TreeSize& s) { return s.name == name; });
        if (found == allSizes.end()) fail("no size named " + name);
        sizes.push_back(*found);
      }
    } else {
      fail(
          "usage: zantor_bench --zantor PATH [--work DIR] [--runs N] [--sizes NAME,...] "
          "[--keep] [--heads] [--large-ini MIB]");
    }
  }
  if (zantor.empty() || !fs::exists(zantor)) fail("--zantor must name the zantor binary");
  if ((work / "many-groups-ini" / "run" / "again" / "menu").string().size() > 100) {
    fail("the work directory's path is too long for ZANTOR.CFG's 127-character paths");
  }
  fs::create_directories(work);

  std::string loadBefore = loadAverage();
  std::vector<SizeResult> results;
  for (const TreeSize& size : sizes)
    results.push_back(benchSize(size, zantor, work, runs, keep, heads));
  std::optional<LargeIniResult> largeIni;
  if (largeIniMiB > 0) largeIni = benchLargeIni(zantor, work, largeIniMiB);
  std::cout << "\nzantor " << zantor.string() << ", trees in " << work.string()
            << (heads ? ", every menu kind with a header and a background file" : "") << "\n";
  std::cout << "Load average before: " << loadBefore << "; after: " << loadAverage() << "; "
            << sysconf(_SC_NPROCESSORS_ONLN) << " processors.\n\n";
  printTable(results, runs);
  if (largeIni) {
    std::cout << "\n| input | MSGS.INI MiB | run s | peak RSS MiB | menu files |\n"
                 "|---|---:|---:|---:|---:|\n"
              << "| stock board, MSGS.INI with one group of description lines | "
              << fixed(largeIni->mebibytes, 0) << " | " << fixed(largeIni->seconds, 3) << " | "
              << fixed(largeIni->rssMiB, 1) << " | " << largeIni->menus << " |\n";
  }
  return 0;
}
