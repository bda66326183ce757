// The settings file: plain UTF-8 "key = value" lines with "#" comments,
// read into the few settings the tool has, and one key written back with
// the rest of the file kept as it was. Anything in the file is hostile: a
// line that cannot be used is skipped and named, the others still count.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr char kSettingsFileName[] = "ktvfinder.conf";
inline constexpr char kHistoryFileName[] = "history";
// Past this a file is not read at all; the tool's files are a few lines.
inline constexpr std::size_t kMostSettingsFileBytes = 64 * 1024;

inline constexpr char kCatalogueKey[] = "catalogue";
inline constexpr char kProxyKey[] = "proxy";
inline constexpr char kHistoryKey[] = "history";
inline constexpr char kListFirstKey[] = "list_first";
inline constexpr char kForgivingKey[] = "forgiving";

struct FileSettings {
  std::optional<Text> catalogueBase;  // checked, as CheckCatalogueBase gives it
  std::optional<Text> proxy;          // checked, "host:port"
  std::optional<bool> history;
  std::optional<bool> listFirst;  // a song list keeps each title's first row only
  std::optional<bool> forgiving;  // a title that found nothing is tried in forgiving forms
};

struct SettingsRead {
  FileSettings settings;
  // One line for each thing skipped, naming the file's line ("line 3: ...").
  std::vector<std::string> problems;
};

// Reads a file's contents. Not UTF-8 (a BOM is fine) or empty: no settings.
SettingsRead ParseSettings(std::string_view contents);
// Reads the file at `path`: missing, unreadable, not a regular file or larger
// than kMostSettingsFileBytes counts as no file; only the last is named as a
// problem.
SettingsRead ReadSettingsFile(const std::string& path);

// `contents` with `key` set to `value`: its first line is replaced, later
// ones dropped, every other line kept; appended when the key is not there.
std::string WithSetting(std::string_view contents, std::string_view key, std::string_view value);

// Sets `key` in the file at `path`, replacing it atomically, under the lock
// of `path` + ".lock" so that runs saving at once each keep the other's
// key. A file that
// exists but cannot be read as settings (not UTF-8, too large) is not
// overwritten: false, with *reason. Another run's save is waited for up to
// `lockWaitMs`.
bool SaveSetting(const std::string& path, std::string_view key, std::string_view value,
                 std::string* reason, int lockWaitMs = 10000);

}  // namespace ktv
