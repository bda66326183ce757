// What a start makes of its options, its environment and the settings file:
// the catalogue, the proxy and the history switch of this run, or the answer
// of --save.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/start/launch_options.h"
#include "text/text.h"

namespace ktv {

struct StartSettings {
  // --save: the program ends with exitCode after printing message (to
  // standard error when exitCode is not 0).
  bool exitNow = false;
  int exitCode = 0;
  std::string message;

  Text catalogueBase;  // empty: the built-in one
  Text proxy;          // empty: none
  bool history = true;
  bool listFirst = false;
  bool forgiving = true;
  std::string settingsPath;  // the file read (or written)
  std::string historyPath;   // beside it
  std::string openedPath;    // beside it too
  // Whether that is the tool's own folder (no --config, or one inside it):
  // elsewhere a history file is touched only when the tool's mark says it
  // made it.
  bool historyInOwnFolder = true;
  bool insecure = false;
  // Lines of the settings file that were skipped, for standard error or the
  // status line; UTF-8.
  std::vector<std::string> notes;
};

// launch: the command line as read (a Run or nothing at all is decided
// yet). proxyVariable: KTVFINDER_PROXY, nullopt when not set or empty.
// configFolder: UserConfigFolder(), passed in for tests. Paths are UTF-8.
StartSettings ChooseStartSettings(const LaunchOptions& launch,
                                  const std::optional<Utf8>& proxyVariable,
                                  const std::string& configFolder);

// The catalogue of this run, with its proxy.
Catalogue CatalogueFor(const StartSettings& start);

}  // namespace ktv
