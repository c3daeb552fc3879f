#pragma once

#include <array>
#include <string_view>

namespace zantor::fuzz {

// Each target runs one input through the code it fuzzes and checks what must hold: no crash
// or hang (ASan, UBSan and libFuzzer's timeout see to those), every count and name within its
// capacity, output bounded by the input. A check that fails throws CheckFailure.

/// ZANTOR.CFG: readConfig.
void fuzzConfig(std::string_view input);
/// A colour file: readColorValues, then applyColorFile.
void fuzzColorSet(std::string_view input);
/// MSGS.CNF: parseMessageAreas.
void fuzzMessageAreas(std::string_view input);
/// FILE.CNF: parseFileAreas.
void fuzzFileAreas(std::string_view input);
/// XTRN.CNF: parseExternalPrograms.
void fuzzExternalPrograms(std::string_view input);
/// A text section's .IXT index: the readIndexEntry loop of the text-file reader.
void fuzzTextIndex(std::string_view input);
/// A header and a background file copied by writeMenuHead (see menuHeadInput).
void fuzzMenuHead(std::string_view input);
/// An .ini file: parseIni and the area extraction from it.
void fuzzIni(std::string_view input);
/// A whole run over a tree of files decoded from the input (see whole_run_target.h).
void fuzzWholeRun(std::string_view input);

struct NamedTarget {
  const char* name;  ///< the fuzzer is fuzz_<name>; its regressions are in fuzz/regressions/<name>
  void (*run)(std::string_view input);
};

inline constexpr std::array<NamedTarget, 9> fuzzTargets = {{
    {"config", fuzzConfig},
    {"color_set", fuzzColorSet},
    {"message_areas", fuzzMessageAreas},
    {"file_areas", fuzzFileAreas},
    {"external_programs", fuzzExternalPrograms},
    {"text_index", fuzzTextIndex},
    {"menu_head", fuzzMenuHead},
    {"ini", fuzzIni},
    {"whole_run", fuzzWholeRun},
}};

}  // namespace zantor::fuzz
