// The libFuzzer entry point of one target, chosen by ZANTOR_FUZZ_TARGET_NAME.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"

namespace {

void (*findTarget())(std::string_view) {
  for (const zantor::fuzz::NamedTarget& target : zantor::fuzz::fuzzTargets) {
    if (std::strcmp(target.name, ZANTOR_FUZZ_TARGET_NAME) == 0) return target.run;
  }
  std::fprintf(stderr, "no fuzz target named %s\n", ZANTOR_FUZZ_TARGET_NAME);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static void (*const run)(std::string_view) = findTarget();
  try {
    run(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const zantor::fuzz::CheckFailure& failure) {
    // An abort is what libFuzzer keeps as a crash, with this input saved beside it.
    std::fprintf(stderr, "\n%s: check failed: %s\n", ZANTOR_FUZZ_TARGET_NAME, failure.what());
    std::abort();
  }
  return 0;
}
