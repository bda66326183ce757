// The settings of a run from its four sources (command line, environment,
// settings file, built-in), and --save writing the given values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/start/launch_options.h"
#include "app/start/start_settings.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_print.h"
#include "tests/support/utf8_args.h"

namespace ktv {
namespace {

using test::TempFolder;

// True when needle occurs anywhere in haystack; an empty needle always matches, because
// std::string::find returns 0 for it.
bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// Each case adds one higher source on top of the ones below it, so a value can only come out right
// if the higher source wins over every lower one.
TEST(SettingsOptions, CommandLineThenEnvironmentThenFileThenBuiltIn) {
  TempFolder folder;
  const std::string file = folder.File(kSettingsFileName);
  // The file sets all three keys and turns history off, so the built-in case's history of true can
  // only come from having no file at all.
  const std::string fileSettings =
      "catalogue = http://file.example\nproxy = file.example:1\nhistory = off\n";
  // The two variables are optional so that unset and set-but-empty are separate cases; catalogue,
  // proxy and history are the values expected after choosing.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<Utf8> catalogueVariable;
    std::optional<Utf8> proxyVariable;
    bool withFile;
    const char* catalogue;
    const char* proxy;
    bool history;
  };
  // In the last case both variables are set but empty, and the file's values must still come
  // through.
  const Case cases[] = {
      {"built in", {}, std::nullopt, std::nullopt, false, "", "", true},
      {"file", {}, std::nullopt, std::nullopt, true, "http://file.example", "file.example:1",
       false},
      {"environment over file", {}, Utf8("http://env.example"), Utf8("env.example:2"), true,
       "http://env.example", "env.example:2", false},
      {"command line over environment",
       {"--catalogue", "http://cli.example", "--proxy", "cli.example:3"}, Utf8("http://env.example"),
       Utf8("env.example:2"), true, "http://cli.example", "cli.example:3", false},
      {"an empty variable counts as not set", {}, Utf8(""), Utf8(""), true, "http://file.example",
       "file.example:1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file path is reused by every case, so each case sets the file's state itself rather
    // than inheriting the previous case's contents.
    if (c.withFile) {
      ASSERT_TRUE(ReplaceFileContents(file, fileSettings));
    } else {
      RemoveFile(file);
    }
    // The catalogue variable goes into ReadLaunchOptions while the proxy variable goes into
    // ChooseStartSettings, so the two environment values enter at different stages.
    const LaunchOptions launch = ReadLaunchOptions(test::Utf8Args(c.args), c.catalogueVariable);
    ASSERT_EQ(launch.action, LaunchAction::Run);
    const StartSettings start = ChooseStartSettings(launch, c.proxyVariable, folder.path());
    EXPECT_FALSE(start.exitNow);
    // The settings path is the folder's file even in the built-in case, where the file was just
    // removed, so the path does not depend on the file existing.
    EXPECT_EQ(start.settingsPath, file);
    EXPECT_EQ(start.historyPath, JoinPath(folder.path(), kHistoryFileName));
    EXPECT_EQ(start.catalogueBase, Text(c.catalogue));
    EXPECT_EQ(start.proxy, Text(c.proxy));
    EXPECT_EQ(start.history, c.history);
  }
  // A bad proxy variable stops the start, as a bad catalogue variable does.
  const StartSettings refused = ChooseStartSettings(ReadLaunchOptions({}, std::nullopt),
                                                    Utf8("no-port.example"), folder.path());
  // "no-port.example" has no port, and the refusal's message must name the proxy variable so the
  // user knows which value to change.
  EXPECT_TRUE(refused.exitNow);
  EXPECT_EQ(refused.exitCode, kRefusedExitCode);
  EXPECT_TRUE(Contains(refused.message, kProxyVariable));
}

// --config names the file, so the nonexistent folder passed below is never read or written. The
// environment's catalogue is overridden by the command line, and only the given values are saved.
TEST(SettingsOptions, SaveWritesTheGivenValuesToTheNamedFile) {
  TempFolder folder;
  const std::string file = folder.File("named.conf");
  ASSERT_TRUE(ReplaceFileContents(file, "# mine\nhistory = off\n"));
  const LaunchOptions launch = ReadLaunchOptions(
      test::Utf8Args(
          {"--config", file, "--catalogue", "http://saved.example/", "--proxy", "p:9", "--save"}),
      Utf8("http://env.example"));
  const StartSettings saved = ChooseStartSettings(launch, std::nullopt, "/nonexistent-folder");
  EXPECT_TRUE(saved.exitNow);
  EXPECT_EQ(saved.exitCode, 0) << saved.message;
  // The file's existing lines, comment included, stay in place and in order; the new keys are
  // appended, and the catalogue loses its trailing slash on the way in.
  EXPECT_EQ(ReadSmallFile(file, 1000),
            "# mine\nhistory = off\ncatalogue = http://saved.example\nproxy = p:9\n");
  // The next start without options uses them.
  const StartSettings next =
      ChooseStartSettings(ReadLaunchOptions(test::Utf8Args({"--config", file}), std::nullopt),
                          std::nullopt, "/nonexistent-folder");
  // This start has only --config, so both values come from the saved file, and history stays off
  // because of the line that was already there.
  EXPECT_EQ(next.catalogueBase, Text("http://saved.example"));
  EXPECT_EQ(next.proxy, Text("p:9"));
  EXPECT_FALSE(next.history);
}

// The reason a save failed names the file; a name that would reorder the
// terminal's line reaches it only as '?'.
TEST(SettingsOptions, SaveFailureNamesTheFileSafely) {
  // The file already holds text that is not UTF-8, so the save must refuse rather than write over
  // it.
  TempFolder folder;
  const std::string file = folder.File("x\xE2\x80\xAE" "fnoc.conf");
  ASSERT_TRUE(ReplaceFileContents(file, "# \xC7\xE7\n"));  // GBK: not saved over
  const LaunchOptions launch =
      ReadLaunchOptions(test::Utf8Args({"--config", file, "--proxy", "p:9", "--save"}), std::nullopt);
  const StartSettings saved = ChooseStartSettings(launch, std::nullopt, "/nonexistent-folder");
  EXPECT_TRUE(saved.exitNow);
  // A failed save exits with 1, which the assertion keeps apart from the refused-start code.
  EXPECT_EQ(saved.exitCode, 1);
  // The message shows the name with the character between x and fnoc replaced by a single '?'.
  EXPECT_TRUE(Contains(saved.message, "x?fnoc.conf 不是 UTF-8 文本")) << saved.message;
}

}  // namespace
}  // namespace ktv
