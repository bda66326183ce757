// The settings of a run from its four sources; see start_settings.h.
#include "app/start/start_settings.h"

#include "app/catalogue/catalogue_address.h"
#include "app/user_files/opened_songs.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/charset.h"

namespace ktv {
namespace {

// Writes only what the command line gave: the catalogue address when catalogueGiven is set, and
// the proxy when there is one. `start` comes by value, so the paths and the insecure switch chosen
// by the caller stay in the copy that is returned.
StartSettings Saved(const LaunchOptions& launch, StartSettings start) {
  // Every --save answer ends the run, whether the writes succeed or fail.
  start.exitNow = true;
  std::string reason;
  const SettingsOptions& o = launch.settings;
  // The && chain stops at the first failed write, so a failed catalogue write leaves the proxy
  // unwritten, and `reason` holds that first failure's text. With neither value given, ok stays
  // true and no write is made.
  const bool ok =
      (!o.catalogueGiven ||
       SaveSetting(start.settingsPath, kCatalogueKey, launch.catalogueBase.view(), &reason)) &&
      (!o.proxy || SaveSetting(start.settingsPath, kProxyKey, o.proxy->view(), &reason));
  start.exitCode = ok ? 0 : 1;
  // On failure, `reason` goes through TerminalSafe before it joins the message. The path is put
  // into the success message as it is.
  start.message = "ktvfinder: " +
                  (ok ? ui::FillUtf8(ui::kSavedTo, start.settingsPath)
                      : ui::FillUtf8(ui::kCannotSave, TerminalSafe(reason))) +
                  "\n";
  return start;
}

}  // namespace

StartSettings ChooseStartSettings(const LaunchOptions& launch,
                                  const std::optional<Utf8>& proxyVariable,
                                  const std::string& configFolder) {
  StartSettings start;
  const SettingsOptions& o = launch.settings;
  start.insecure = o.insecure;
  // --config names the file itself. Without it, the file sits in configFolder. With neither, the
  // path is empty, and that empty path later means no file is read and --save is refused.
  start.settingsPath = o.configPath ? o.configPath->str()
                       : configFolder.empty() ? std::string()
                                              : JoinPath(configFolder, kSettingsFileName);
  // The history and opened-songs files follow the settings file's folder, so a --config elsewhere
  // moves them too. They are empty when there is no settings path.
  start.historyPath = start.settingsPath.empty()
                          ? std::string()
                          : JoinPath(FolderOf(start.settingsPath), kHistoryFileName);
  start.openedPath = start.settingsPath.empty()
                         ? std::string()
                         : JoinPath(FolderOf(start.settingsPath), kOpenedFileName);
  // Both sides are the FolderOf of a joined path: the folder of a dummy "x" inside configFolder is
  // compared with the settings file's folder. This is true without --config, and with --config
  // only when its file lies in that same folder.
  start.historyInOwnFolder = !o.configPath || (!configFolder.empty() &&
                                                FolderOf(start.settingsPath) ==
                                                    FolderOf(JoinPath(configFolder, "x")));
  // --save is answered before the file is read, so what it writes comes from the command line
  // alone.
  if (o.save) {
    if (start.settingsPath.empty()) {
      start.exitNow = true;
      start.exitCode = 1;
      start.message = "ktvfinder: " + std::string(ui::kNoSettingsFolder.Utf8()) + "\n";
      return start;
    }
    return Saved(launch, start);
  }

  // With no path, an empty SettingsRead stands in, so every setting below falls to its built-in
  // value.
  const SettingsRead file =
      start.settingsPath.empty() ? SettingsRead() : ReadSettingsFile(start.settingsPath);
  start.notes = file.problems;
  // The command line, then the environment (both already in launch for the
  // catalogue), then the file, then the built-in value.
  start.catalogueBase = !launch.catalogueBase.empty()
                            ? launch.catalogueBase
                            : file.settings.catalogueBase.value_or(Text());
  if (o.proxy) {
    start.proxy = *o.proxy;
  } else if (proxyVariable && !proxyVariable->empty()) {
    Text reason;
    const std::optional<Text> proxy = CheckProxy(Utf8ToAnsi(*proxyVariable), &reason);
    // A refused variable ends the run with kRefusedExitCode. It does not fall back to the file's
    // proxy.
    if (!proxy) {
      start.exitNow = true;
      start.exitCode = kRefusedExitCode;
      // The variable's value is not repeated: it may hold a password.
      start.message = "ktvfinder: " +
                      ui::FillUtf8(ui::kFileSays,
                                   ui::FillUtf8(ui::kVariableRefused, kProxyVariable),
                                   Utf8Of(reason).view()) +
                      "。\n" + std::string(ui::kProxyForm.Utf8()) + "\n";
      return start;
    }
    start.proxy = *proxy;
  } else {
    start.proxy = file.settings.proxy.value_or(Text());
  }
  // A key the file lacks takes the same value as the StartSettings default: history on, listFirst
  // off, forgiving on.
  start.history = file.settings.history.value_or(true);
  start.listFirst = file.settings.listFirst.value_or(false);
  start.forgiving = file.settings.forgiving.value_or(true);
  return start;
}

Catalogue CatalogueFor(const StartSettings& start) {
  // An empty catalogueBase means BuiltInCatalogueBase(). The proxy is set on the catalogue after
  // CatalogueAt builds it, and an empty Text means none.
  Catalogue catalogue =
      CatalogueAt(start.catalogueBase.empty() ? BuiltInCatalogueBase() : start.catalogueBase);
  catalogue.proxy = start.proxy;
  return catalogue;
}

}  // namespace ktv
