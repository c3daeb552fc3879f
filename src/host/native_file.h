#pragma once

// The machine's own calls for files, for the file system layer alone: names in the machine's
// form, files opened, created and moved as this kind of system does it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zantor::host {

/// The text of a C error number.
std::string errorText(int error);

/// A name from the BBS world (bytes) as this machine names files.
std::filesystem::path nativeName(std::string_view name);
/// A name from a directory listing as bytes; empty when no name from the BBS world can be
/// that one.
std::optional<std::string> narrowName(const std::filesystem::path& name);

/// Whether a directory listing on this machine may leave names out (see FileSystem).
#if defined(_WIN32)
// Windows folds the case of names itself, so its listings keep every name.
inline constexpr bool listingsMayLeaveNamesOut = false;
#else
inline constexpr bool listingsMayLeaveNamesOut = true;
#endif

}  // namespace zantor::host
