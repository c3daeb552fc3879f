#pragma once

#include <array>
#include <cstdio>
#include <streambuf>
#include <string>

namespace zantor {

/// The console as a stream buffer over a C stream (standard output), which keeps the first
/// write error instead of stopping the run: a console that fails (a full disk, a closed or
/// broken pipe) must not leave a menu half-written, so everything after the error is dropped
/// and the run goes on to its end, where `failed` and `failure` report it.
class ConsoleOutput : public std::streambuf {
 public:
  explicit ConsoleOutput(std::FILE* stream) : stream_(stream) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~ConsoleOutput() override { sync(); }
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  /// Takes the note that the stream cannot be written at all (its descriptor was closed when
  /// the program started): the first byte written fails with `reason`.
  void markClosed(std::string reason) { closedReason_ = std::move(reason); }

  bool failed() const { return !failure_.empty(); }
  /// The reason the system gave for the first failed write.
  const std::string& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void flushBuffer();
  void markFailed(std::string reason);

  std::FILE* stream_;
  std::string closedReason_;
  std::array<char, 4096> buffer_{};
  std::string failure_;
};

}  // namespace zantor
