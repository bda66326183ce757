// What a start is asked to do, read from the command line and the environment:
// run against a catalogue, print the help or the version, or refuse.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/text.h"

namespace ktv {

// The environment variable that sets the catalogue's base URL; --catalogue wins.
constexpr char kCatalogueVariable[] = "KTVFINDER_CATALOGUE_URL";
constexpr int kRefusedExitCode = 2;

// The environment variable that sets the proxy; --proxy wins.
constexpr char kProxyVariable[] = "KTVFINDER_PROXY";

// The options about the settings file, the proxy and certificates.
struct SettingsOptions {
  std::optional<Utf8> configPath;  // --config FILE: another settings file
  std::optional<Text> proxy;       // --proxy, checked: "host:port"
  bool save = false;               // --save: write --catalogue / --proxy to the file, exit
  bool insecure = false;           // --insecure: no certificate checks for this run
  bool catalogueGiven = false;     // --catalogue was on the command line
};

enum class LaunchAction { Run, PrintHelp, PrintVersion, Refuse, Search };

// The route addresses a command-line search adds to each row.
enum class LinkColumns { None, NetDisk, Line2, Both };

struct LaunchOptions {
  LaunchAction action = LaunchAction::Run;
  // Run, Search: the catalogue base chosen for this run; empty keeps the
  // built-in one.
  Text catalogueBase;
  // Search: the title as given (never empty), or the song list file to read
  // ("-": standard input); the link columns, JSON or TSV, the first row of
  // each title only.
  Utf8 searchTitle;
  std::optional<Utf8> searchFile;
  LinkColumns links = LinkColumns::None;
  bool json = false;
  bool first = false;
  // --exact: every title searched only as written, never in a forgiving
  // form (a search, or the window of this run).
  bool exact = false;
  // PrintHelp, PrintVersion: the text for standard output; Refuse: the
  // reason, for standard error or a message box. Ends with a line break.
  Utf8 message;
  int exitCode = 0;  // for every action but Run
  SettingsOptions settings;
};

// args: the command line without the program's name. environmentValue: the
// value of kCatalogueVariable, nullopt when it is not set (an empty value
// counts as not set). --help and --version answer without looking at any URL.
LaunchOptions ReadLaunchOptions(const std::vector<Utf8>& args,
                                const std::optional<Utf8>& environmentValue);

Utf8 VersionText();  // "ktvfinder 1.1.0\n"
Utf8 HelpText();

}  // namespace ktv
