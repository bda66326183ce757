// Reading and updating the settings file; see settings_file.h.
#include "app/user_files/settings_file.h"

#include "app/catalogue/catalogue_address.h"
#include "app/user_files/user_files.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "web/url.h"

namespace ktv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kEchoLimit = 80;  // bytes of a skipped line repeated back

// Blanks off both ends, and the CR of a CR LF line end.
std::string_view Trim(std::string_view s) {
  s = TrimBlanks(s);
  while (!s.empty() && s.back() == '\r') s = TrimBlanks(s.substr(0, s.size() - 1));
  return s;
}

// The value of a "key = value" line, a trailing " # comment" dropped.
std::string_view ValueOf(std::string_view rest) {
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == '#' && (rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
      rest = rest.substr(0, i);
      break;
    }
  }
  return Trim(rest);
}

// The key of a line that sets one, else empty.
std::string_view KeyOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return {};
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
}

std::vector<std::string_view> Lines(std::string_view contents) {
  std::vector<std::string_view> lines;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    lines.push_back(contents.substr(0, end));
    if (end == std::string_view::npos) break;
    contents.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

SettingsRead ParseSettings(std::string_view contents) {
  SettingsRead read;
  if (contents.substr(0, kBom.size()) == kBom) contents.remove_prefix(kBom.size());
  if (!IsUtf8(contents)) {
    read.problems.emplace_back(ui::kSettingsNotUtf8.Utf8());
    return read;
  }
  const std::vector<std::string_view> lines = Lines(contents);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = Trim(lines[n]);
    if (line.empty() || line.front() == '#') continue;
    const auto at = [&](const std::string& what) {
      return ui::FillUtf8(ui::kSettingsLine, std::to_string(n + 1), what);
    };
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view()
                                                               : Trim(line.substr(0, eq));
    if (key.empty()) {
      read.problems.push_back(
          at(ui::FillUtf8(ui::kSettingsNotKeyValue, Echo(line, kEchoLimit))));
      continue;
    }
    const std::string_view value = ValueOf(line.substr(eq + 1));
    Text reason;
    if (key == kCatalogueKey) {
      if (auto base = CheckCatalogueBase(Text(value), &reason)) {
        read.settings.catalogueBase = std::move(base);
        continue;
      }
    } else if (key == kProxyKey) {
      if (auto proxy = CheckProxy(Text(value), &reason)) {
        read.settings.proxy = std::move(proxy);
        continue;
      }
    } else if (key == kHistoryKey || key == kListFirstKey || key == kForgivingKey) {
      if (EqualsNoCase(value, "on") || EqualsNoCase(value, "off")) {
        (key == kHistoryKey     ? read.settings.history
         : key == kListFirstKey ? read.settings.listFirst
                                : read.settings.forgiving) = EqualsNoCase(value, "on");
        continue;
      }
      reason = ui::kOnOrOff.Gbk();
    } else {
      read.problems.push_back(at(ui::FillUtf8(ui::kSettingsUnknownKey, Echo(key, kEchoLimit))));
      continue;
    }
    // A proxy's password is never repeated back.
    const std::string shown = key == kProxyKey ? HidePassword(value) : std::string(value);
    read.problems.push_back(
        at(ui::FillUtf8(ui::kFileSays,
                        ui::FillUtf8(ui::kSettingsBadValue, Echo(shown, kEchoLimit), key),
                        Utf8Of(reason).view()) +
           std::string(ui::kSkipped.Utf8())));
  }
  return read;
}

SettingsRead ReadSettingsFile(const std::string& path) {
  bool tooLarge = false;
  const std::optional<std::string> contents =
      ReadSmallFile(path, kMostSettingsFileBytes, &tooLarge);
  if (!contents) {
    SettingsRead read;
    // Whoever made it so large meant something by it: said, not passed over.
    if (tooLarge) {
      read.problems.push_back(ui::FillUtf8(ui::kFileSays, path, ui::kSettingsTooLarge.Utf8()));
    }
    return read;
  }
  SettingsRead read = ParseSettings(*contents);
  for (std::string& problem : read.problems) problem = ui::FillUtf8(ui::kFileSays, path, problem);
  return read;
}

std::string WithSetting(std::string_view contents, std::string_view key, std::string_view value) {
  const std::string setting = std::string(key) + " = " + std::string(value);
  // Lines end as the file's first line does, so a CR LF file stays one.
  const std::string_view end = contents.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  // A BOM is kept: dropped, a second one behind it would become the file's
  // own and change what the line after it means.
  std::string out;
  if (contents.substr(0, kBom.size()) == kBom) {
    contents.remove_prefix(kBom.size());
    out = kBom;
  }
  bool placed = false;
  for (const std::string_view line : Lines(contents)) {
    if (KeyOf(line) == key) {
      if (!placed) out += setting + std::string(end);
      placed = true;
      continue;
    }
    std::string_view kept = line;
    if (!kept.empty() && kept.back() == '\r') kept.remove_suffix(1);
    out += std::string(kept) + std::string(end);
  }
  if (!placed) out += setting + std::string(end);
  return out;
}

bool SaveSetting(const std::string& path, std::string_view key, std::string_view value,
                 std::string* reason, int lockWaitMs) {
  // Two runs saving at once would each write back what they read, and one
  // key would be lost while both say "saved".
  const FileLock lock(path + ".lock", lockWaitMs);
  if (!lock.held()) {
    if (reason) *reason = lock.reason();
    return false;
  }
  std::optional<std::string> contents = ReadSmallFile(path, kMostSettingsFileBytes);
  if (!contents) {
    // Missing is fine; anything else that is there is somebody's and stays.
    if (PathExists(path)) {
      if (reason) {
        *reason = ui::FillUtf8(ui::kSettingsLeftUnreadable, path);
      }
      return false;
    }
    contents = std::string("# KTV Finder settings: key = value; keys: catalogue, proxy, history, list_first\n");
  } else if (!IsUtf8(*contents)) {
    if (reason) *reason = ui::FillUtf8(ui::kSettingsLeftNotUtf8, path);
    return false;
  }
  return ReplaceFileContents(path, WithSetting(*contents, key, value), reason);
}

}  // namespace ktv
