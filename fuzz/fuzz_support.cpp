#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace zantor::fuzz {

namespace fs = std::filesystem;

std::string quoted(std::string_view bytes, std::size_t limit) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    }
  }
  out += bytes.size() > limit ? "\"..." : "\"";
  return out;
}

// These helpers see every byte that a target writes: they copy runs of bytes, not bytes one
// at a time, so that the checks cost little next to the code under test.
std::string decodeDosText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t from = 0;;) {
    std::size_t lineEnd = bytes.find("\r\n", from);
    if (lineEnd == std::string_view::npos) {
      text.append(bytes.substr(from));
      return text;
    }
    text.append(bytes.substr(from, lineEnd - from));
    from = lineEnd + 1;  // the LF stays
  }
}

std::string crLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t from = 0;;) {
    std::size_t lineEnd = text.find('\n', from);
    if (lineEnd == std::string_view::npos) {
      out.append(text.substr(from));
      return out;
    }
    out.append(text.substr(from, lineEnd - from));
    out.append("\r\n");
    from = lineEnd + 1;
  }
}

bool everyLineEndIsCrLf(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at == 0 || bytes[at - 1] != '\r') return false;
  }
  return true;
}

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
    tree.emplace(entry.path().lexically_relative(root).generic_string(), std::move(bytes));
  }
  return tree;
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zantor::fuzz
