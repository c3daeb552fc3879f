/*
 * Gives the fuzz targets byte-exact helpers: quoting bytes for messages, converting between DOS
 * and LF text, splitting input, and clearing, reading and writing directory trees. The text
 * helpers work in memory and keep no state between calls. decodeDosText and crLf size their result
 * before copying, then move whole runs located by findByte. The directory helpers treat errors
 * differently: emptyDirectory carries on past a failed removal, while writeBytes throws.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zantor::fuzz {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const Quoted& quoted) {
  const std::string_view bytes = quoted.bytes;
  out << '"';
  // The limit counts source bytes, not printed characters: 120 zero bytes come out as 480
  // characters.
  for (std::size_t i = 0; i < bytes.size() && i < quoted.limit; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '"') {
      out << '\\' << static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out << static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out << escape;
    }
  }
  // The dots stand outside the closing quote, so a cut can't be mistaken for dots in the data.
  return out << (bytes.size() > quoted.limit ? "\"..." : "\"");
}

// These helpers see every byte that a target writes: they copy runs of bytes between the
// line ends that memchr finds, not bytes one at a time, so that the checks cost little next
// to the code under test, sanitizers and all.
namespace {

// Returns `end` rather than null when `c` is absent, so callers can copy up to the result either
// way.
const char* findByte(const char* from, const char* end, char c) {
  const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return at ? static_cast<const char*>(at) : end;
}

}  // namespace

// Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a lone CR stays.
std::string decodeDosText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  // The output never outgrows the input, so this size is enough; the final resize cuts off what
  // dropped CRs left over.
  std::string text(bytes.size(), '\0');
  char* out = text.data();
  const char* end = bytes.data() + bytes.size();
  for (const char* from = bytes.data(); from != end;) {
    const char* cr = findByte(from, end, '\r');
    std::memcpy(out, from, static_cast<std::size_t>(cr - from));
    out += cr - from;
    if (cr == end) break;
    // A CR in front of an LF goes; the LF stays.
    if (cr + 1 == end || cr[1] != '\n') *out++ = '\r';
    from = cr + 1;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

// A CR already present is kept, so "\r\n" becomes "\r\r\n". The first pass counts the LFs to size
// the buffer exactly: "a\nb\n" has 4 bytes and 2 LFs, giving 6.
std::string crLf(std::string_view text) {
  const char* end = text.data() + text.size();
  std::size_t lineEnds = 0;
  for (const char* at = findByte(text.data(), end, '\n'); at != end;
       at = findByte(at + 1, end, '\n')) {
    ++lineEnds;
  }
  std::string out(text.size() + lineEnds, '\0');
  char* to = out.data();
  for (const char* from = text.data(); from != end;) {
    const char* lineEnd = findByte(from, end, '\n');
    std::memcpy(to, from, static_cast<std::size_t>(lineEnd - from));
    to += lineEnd - from;
    if (lineEnd == end) break;
    *to++ = '\r';
    *to++ = '\n';
    from = lineEnd + 1;
  }
  return out;
}

bool everyLineEndIsCrLf(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at == 0 || bytes[at - 1] != '\r') return false;
  }
  return true;
}

// N separators give N + 1 pieces, empty ones included, so empty input yields one empty piece. The
// pieces are views into the bytes of `input`, which must outlive them. The separator must not be
// empty.
std::vector<std::string_view> splitAt(std::string_view input, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    std::size_t at = input.find(separator);
    pieces.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    input.remove_prefix(at + separator.size());
  }
}

void emptyDirectory(const fs::path& directory) {
  std::error_code failure;
  for (fs::directory_iterator it(directory, failure), end; !failure && it != end;
       it.increment(failure)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

TreeSnapshot snapshotTree(const fs::path& root) {
  TreeSnapshot tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keys relative to the root let snapshots of two different directories compare equal.
    tree.emplace(entry.path().lexically_relative(root).generic_string(), std::move(bytes));
  }
  return tree;
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  // A bare file name has no parent, and there is then no directory to make.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer first, so a write that fails only then is still seen by the test
  // below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zantor::fuzz
