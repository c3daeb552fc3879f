// Whole runs of the real binary as the disk sees them: traced with strace, every file a run
// names has its bytes synced (or written back, where the directory's sync after the names
// makes them durable) before the call that names it, every directory it named files in is
// synced after the last such call and before the run ends, and nothing makes the system write
// back other programs' data (sync, syncfs). A run past the file-size limit stops with the
// reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;

#if !defined(_WIN32)

// The sample board with enough message groups that the worker threads write group menus.
void prepareBoard(const fs::path& dir) {
  bbs_builder::BbsDescription bbs = testing::sampleBbs();
  for (int g = 0; g < 60; ++g) {
    bbs.messages.groups.push_back("Group " + std::to_string(g));
    bbs.messages.items.push_back(
        {static_cast<std::int16_t>(bbs.messages.groups.size() - 1), "Sub " + std::to_string(g)});
  }
  testing::writeBoardForRun(dir, bbs);
}

// One system call of the trace: its name, its arguments, its result, and the positions in the
// trace of its start and its end (the same line, or the lines of "<unfinished ...>" and
// "<... resumed>" when another thread's calls came between).
struct Call {
  std::string name;
  std::string arguments;
  long result = -1;
  std::size_t start = 0;
  std::size_t end = 0;
};

// "<text>) = <result> ...", the closing parenthesis perhaps padded with blanks: the text and
// the result (-1 where it is no number, as exit_group's "?").
bool splitResult(const std::string& line, std::string& text, long& result) {
  const std::size_t equals = line.rfind("= ");
  if (equals == std::string::npos) return false;
  std::size_t close = line.find_last_not_of(' ', equals == 0 ? 0 : equals - 1);
  if (close == std::string::npos || line[close] != ')') return false;
  text = line.substr(0, close);
  const std::string value = line.substr(equals + 2);
  result = !value.empty() && (value[0] == '-' || std::isdigit(static_cast<unsigned char>(value[0])))
               ? std::stol(value)
               : -1;
  return true;
}

std::vector<Call> parseTrace(const std::string& trace) {
  static const std::string unfinishedMark = " <unfinished ...>";
  std::vector<Call> calls;
  std::map<std::string, Call> open;  // by thread
  std::size_t line = 0;
  for (std::size_t from = 0; from < trace.size(); ++line) {
    std::size_t to = trace.find('\n', from);
    if (to == std::string::npos) to = trace.size();
    const std::string text = trace.substr(from, to - from);
    from = to + 1;
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) continue;
    const std::string thread = text.substr(0, space);
    const std::string rest = text.substr(text.find_first_not_of(' ', space));
    std::string inside;
    long result = -1;
    if (rest.starts_with("<... ")) {
      const std::size_t resumed = rest.find(" resumed>");
      if (resumed == std::string::npos || !open.count(thread)) continue;
      if (!splitResult(rest.substr(resumed + 9), inside, result)) continue;
      Call call = open[thread];
      open.erase(thread);
      call.arguments += inside;
      call.result = result;
      // A descriptor is free for another thread's open as soon as its close starts.
      if (call.name != "close") call.end = line;
      calls.push_back(call);
      continue;
    }
    const std::size_t paren = rest.find('(');
    if (paren == std::string::npos || rest.starts_with("+++")) continue;
    const std::string name = rest.substr(0, paren);
    if (rest.ends_with(unfinishedMark)) {
      open[thread] =
          Call{name, rest.substr(paren + 1, rest.size() - unfinishedMark.size() - paren - 1), -1,
               line, line};
    } else if (name == "exit_group") {
      calls.push_back({"exit_group", "", 0, line, line});
    } else if (splitResult(rest.substr(paren + 1), inside, result)) {
      calls.push_back({name, inside, result, line, line});
    }
  }
  std::sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.end < b.end; });
  return calls;
}

// The quoted strings among a call's arguments.
std::vector<std::string> quoted(const std::string& arguments) {
  std::vector<std::string> out;
  for (std::size_t at = 0; (at = arguments.find('"', at)) != std::string::npos;) {
    std::string text;
    std::size_t i = at + 1;
    for (; i < arguments.size() && arguments[i] != '"'; ++i) {
      if (arguments[i] == '\\' && i + 1 < arguments.size()) ++i;
      text += arguments[i];
    }
    out.push_back(text);
    at = i + 1;
  }
  return out;
}

int firstNumber(const std::string& arguments) { return std::stoi(arguments); }

struct TraceFindings {
  std::vector<std::string> faults;  // what broke the rule, one line each
  std::size_t named = 0;            // names given by linkat or rename
  std::set<std::string> calls;      // the kinds of call that named or synced
};

// Checks the rule over a trace (see the top of this file).
TraceFindings checkTrace(const std::vector<Call>& calls) {
  struct File {
    std::size_t written = 0;            // the end of its last write
    std::optional<std::size_t> synced;  // the end of a sync that started after it
  };
  std::vector<File> files;
  std::map<int, std::size_t> fileOf;  // open descriptor to file
  std::map<std::string, std::size_t> byName;
  std::map<int, std::string> directoryOf;        // open descriptor to directory
  std::map<std::string, std::size_t> lastNamed;  // directory: the end of its last naming
  std::map<std::string, std::size_t> syncedAt;   // directory: the end of its last sync
  TraceFindings findings;
  std::optional<std::size_t> exit;
  auto parent = [](const std::string& path) { return fs::path(path).parent_path().string(); };
  auto named = [&](std::size_t file, const std::string& name, const Call& call) {
    ++findings.named;
    findings.calls.insert(call.name);
    if (!files[file].synced || *files[file].synced > call.start) {
      findings.faults.push_back(call.name + " names " + name + " before its bytes are synced");
    }
    byName[name] = file;
    lastNamed[parent(name)] = call.end;
  };
  for (const Call& call : calls) {
    const std::vector<std::string> paths = quoted(call.arguments);
    if (call.name == "exit_group") {
      exit = call.start;
    } else if (call.name == "openat" && call.result >= 0 && !paths.empty()) {
      fileOf.erase(static_cast<int>(call.result));
      directoryOf.erase(static_cast<int>(call.result));
      if (call.arguments.find("O_TMPFILE") != std::string::npos ||
          call.arguments.find("O_EXCL") != std::string::npos) {
        files.push_back({});
        fileOf[static_cast<int>(call.result)] = files.size() - 1;
        if (call.arguments.find("O_EXCL") != std::string::npos) {
          byName[paths.front()] = files.size() - 1;
        }
      } else if (call.arguments.find("O_DIRECTORY") != std::string::npos) {
        directoryOf[static_cast<int>(call.result)] = paths.front();
      }
    } else if (call.name == "close") {
      fileOf.erase(firstNumber(call.arguments));
      directoryOf.erase(firstNumber(call.arguments));
    } else if ((call.name == "write" || call.name == "writev" || call.name == "pwrite64") &&
               fileOf.count(firstNumber(call.arguments))) {
      File& file = files[fileOf[firstNumber(call.arguments)]];
      file.written = call.end;
      file.synced.reset();
    } else if ((call.name == "fsync" || call.name == "fdatasync") && call.result == 0) {
      const int fd = firstNumber(call.arguments);
      findings.calls.insert(call.name);
      if (fileOf.count(fd) && files[fileOf[fd]].written < call.start) {
        files[fileOf[fd]].synced = call.end;
      }
      if (directoryOf.count(fd)) syncedAt[directoryOf[fd]] = call.start;
    } else if (call.name == "sync_file_range" && call.result == 0) {
      const int fd = firstNumber(call.arguments);
      // Only the wait counts; a write-back merely started does not. Its name is durable once
      // the directory is synced after it, which the end of the check asks of every directory.
      if (call.arguments.find("SYNC_FILE_RANGE_WAIT_AFTER") != std::string::npos) {
        findings.calls.insert("sync_file_range wait");
        if (fileOf.count(fd) && files[fileOf[fd]].written < call.start) {
          files[fileOf[fd]].synced = call.end;
        }
      } else {
        findings.calls.insert("sync_file_range start");
      }
    } else if (call.name == "syncfs" || call.name == "sync") {
      findings.faults.push_back(call.name + " writes back every program's data on the disk");
    } else if (call.name == "linkat" && call.result == 0 && paths.size() == 2 &&
               paths[0].starts_with("/proc/self/fd/")) {
      const int fd = std::stoi(paths[0].substr(14));
      if (!fileOf.count(fd)) {
        findings.faults.push_back("linkat of a descriptor not traced: " + paths[0]);
      } else {
        named(fileOf[fd], paths[1], call);
      }
    } else if ((call.name == "rename" || call.name == "renameat" || call.name == "renameat2") &&
               call.result == 0 && paths.size() == 2) {
      if (!byName.count(paths[0])) {
        findings.faults.push_back(call.name + " of a file not traced: " + paths[0]);
      } else {
        named(byName[paths[0]], paths[1], call);
      }
    }
  }
  if (!exit) findings.faults.push_back("the trace does not show the run's end");
  for (const auto& [directory, at] : lastNamed) {
    auto synced = syncedAt.find(directory);
    if (synced == syncedAt.end() || synced->second < at || (exit && synced->second > *exit)) {
      findings.faults.push_back(directory + " is not synced after its last name and before exit");
    }
  }
  return findings;
}

bool straceWorks() {
  return testing::runCommand("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

TraceFindings tracedRun(const fs::path& dir, int expectedStatus) {
  // LeakSanitizer, in the sanitizer build, cannot run under ptrace.
  const std::string command =
      "cd \"" + dir.string() +
      "\" && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
      "strace -f -qq -o trace.txt -e trace=openat,write,writev,"
      "pwrite64,fsync,fdatasync,sync_file_range,syncfs,sync,linkat,rename,renameat,renameat2,"
      "close,exit_group \"" ZANTOR_BINARY "\" >out.txt 2>&1";
  EXPECT_EQ(testing::runCommand(command), expectedStatus) << readFile(dir / "out.txt");
  return checkTrace(parseTrace(readFile(dir / "trace.txt")));
}

// A directory of the test's own in tmpfs, where files are made durable by the directory's
// sync after their write-back (nothing there reaches a disk), so that the trace shows that way
// too whatever the file system of the temporary directory does; removed at the end.
struct TmpfsDir {
  fs::path path;
  TmpfsDir() {
    std::error_code failure;
    fs::path place = fs::path("/dev/shm") / ("zantor-durable-" + std::to_string(::getpid()));
    if (fs::create_directory(place, failure)) path = place;
  }
  ~TmpfsDir() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

void checkDurableRuns(const fs::path& dir) {
  prepareBoard(dir);
  // A fresh menu directory, colour files created; then every menu renewed over the old ones
  // (a name kept in upper case is replaced under a temporary name too); then the default
  // settings written in place of a missing ZANTOR.CFG.
  TraceFindings fresh = tracedRun(dir, 0);
  EXPECT_TRUE(fresh.faults.empty()) << fresh.faults.front();
  EXPECT_GT(fresh.named, 140u);
  EXPECT_TRUE(fresh.calls.count("linkat"));
  // Each file's write-back started as it was finished, and waited for by one way or the other.
  EXPECT_TRUE(fresh.calls.count("sync_file_range start"));
  EXPECT_TRUE(fresh.calls.count("fdatasync") || fresh.calls.count("sync_file_range wait"));

  std::string config = readFile(dir / "ZANTOR.CFG");
  for (std::size_t at; (at = config.find("Sub-Boards of")) != std::string::npos;) {
    config.replace(at, 13, "Now");
  }
  writeFile(dir / "ZANTOR.CFG", config);
  TraceFindings renewed = tracedRun(dir, 0);
  EXPECT_TRUE(renewed.faults.empty()) << renewed.faults.front();
  EXPECT_GT(renewed.named, 60u);
  EXPECT_TRUE(renewed.calls.count("rename") || renewed.calls.count("renameat") ||
              renewed.calls.count("renameat2"));

  // Unchanged: nothing is written, nothing synced.
  TraceFindings unchanged = tracedRun(dir, 0);
  EXPECT_TRUE(unchanged.faults.empty()) << unchanged.faults.front();
  EXPECT_EQ(unchanged.named, 0u);
  EXPECT_TRUE(unchanged.calls.empty()) << *unchanged.calls.begin();

  fs::remove(dir / "ZANTOR.CFG");
  TraceFindings settings = tracedRun(dir, 1);
  EXPECT_TRUE(settings.faults.empty()) << settings.faults.front();
  EXPECT_EQ(settings.named, 1u);
}

TEST(DurableRun, EveryNameIsGivenToSyncedBytesAndTheDirectoryIsSyncedBeforeTheEnd) {
  if (!straceWorks()) GTEST_SKIP() << "strace is missing or may not trace here";
  {
    SCOPED_TRACE("the temporary directory");
    TempDir dir;
    checkDurableRuns(dir.path());
  }
  TmpfsDir tmpfs;
  if (tmpfs.path.empty()) return;
  SCOPED_TRACE("tmpfs");
  checkDurableRuns(tmpfs.path);
}

// The checker itself catches a name given before the sync (a write-back only started is none),
// a directory left unsynced, and a sync of everyone's data.
TEST(DurableRun, TheTraceCheckSeesANameBeforeItsSync) {
  const std::string trace =
      "10 openat(AT_FDCWD, \"/m\", O_WRONLY|O_CLOEXEC|O_TMPFILE, 0666) = 5\n"
      "10 write(5, \"menu\", 4) = 4\n"
      "10 sync_file_range(5, 0, 0, SYNC_FILE_RANGE_WRITE) = 0\n"
      "10 linkat(AT_FDCWD, \"/proc/self/fd/5\", AT_FDCWD, \"/m/a.asc\", AT_SYMLINK_FOLLOW) = 0\n"
      "10 fdatasync(5) = 0\n"
      "10 openat(AT_FDCWD, \"/n\", O_WRONLY|O_CLOEXEC|O_TMPFILE, 0666) = 6\n"
      "10 write(6, \"menu\", 4) = 4\n"
      "10 sync_file_range(6, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE|SYNC_FILE_RANGE_WRITE|"
      "SYNC_FILE_RANGE_WAIT_AFTER) = 0\n"
      "10 linkat(AT_FDCWD, \"/proc/self/fd/6\", AT_FDCWD, \"/n/b.asc\", AT_SYMLINK_FOLLOW) = 0\n"
      "10 syncfs(3) = 0\n"
      "10 exit_group(0) = ?\n";
  TraceFindings findings = checkTrace(parseTrace(trace));
  ASSERT_EQ(findings.faults.size(), 4u);
  EXPECT_NE(findings.faults[0].find("names /m/a.asc before its bytes are synced"),
            std::string::npos);
  EXPECT_NE(findings.faults[1].find("syncfs writes back"), std::string::npos);
  EXPECT_NE(findings.faults[2].find("/m is not synced"), std::string::npos);
  EXPECT_NE(findings.faults[3].find("/n is not synced"), std::string::npos);
}

// A file beyond the file-size limit fails with its reason, as a full disk does, and stops the
// run with exit status 1 instead of a signal; the menus are old or complete.
TEST(DurableRun, AFileSizeLimitStopsTheRunWithItsReason) {
  TempDir dir;
  prepareBoard(dir.path());
  // A background larger than the limit makes every message group menu larger than it.
  writeFile(dir / "SUBLIST.RIP", std::string(20000, '!') + "\r\n");
  const std::string command = "cd \"" + dir.path().string() + "\" && ulimit -f 8 && \"" +
                              ZANTOR_BINARY + "\" >out.txt 2>&1";
  EXPECT_EQ(testing::runCommand(command), 1);
  const std::string out = readFile(dir / "out.txt");
  EXPECT_NE(out.find("Failed to write"), std::string::npos) << out;
  EXPECT_NE(out.find("File too large"), std::string::npos) << out;
  // The advice names the limit, not a setting to check.
  EXPECT_NE(out.find("file size limit, ulimit -f"), std::string::npos) << out;
  EXPECT_EQ(out.find("line 2"), std::string::npos) << out;
  for (const auto& entry : fs::directory_iterator(dir / "sbbs/text/menu")) {
    EXPECT_TRUE(entry.path().filename().string().front() == '.' ||
                readFile(entry.path()).ends_with("1.0  \r\n"))
        << entry.path();
  }
}

#endif

}  // namespace
}  // namespace zantor
