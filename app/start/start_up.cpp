// The start decided once for both platforms; see start_up.h.
#include "app/start/start_up.h"

#include <utility>

#include "app/catalogue/song_list.h"
#include "app/start/start_settings.h"
#include "app/user_files/list_export.h"
#include "app/user_files/user_files.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/text_ops.h"
#include "web/web_request.h"

namespace ktv {
namespace {

// Every refusal exits with kRefusedExitCode and its text goes to standard error. `plan` comes by
// value, so fields set before the refusal stay in the plan that is returned.
StartPlan Refused(StartPlan plan, const std::string& why) {
  plan.then = StartThen::Exit;
  plan.exitCode = kRefusedExitCode;
  plan.message = "ktvfinder: " + why + "\n";
  plan.messageIsError = true;
  return plan;
}

// A song list's refusal as the window says it, for the command line: UTF-8,
// after the file's name.
std::string ListSays(const std::string& named, const Text& gbk) {
  // The reason arrives as GBK and is turned into UTF-8 so it can sit after the file's name in
  // kFileSays.
  return ui::FillUtf8(ui::kFileSays, named, Utf8Of(gbk).view());
}

// --search-file FILE ("-": standard input): the list read before any request;
// a list that cannot be used is a usage error. The words are the window's.
StartPlan WithSongList(const Utf8& file, StartPlan plan) {
  // "-" means standard input, which messages name with kStandardInput. Any other name is quoted
  // and passed through Echo.
  const bool fromInput = file.view() == "-";
  const std::string named =
      fromInput ? std::string(ui::kStandardInput.Utf8()) : "\"" + Echo(file.view()) + "\"";
  // The limit is shown in whole MiB: >> 20 divides by 1,048,576 and rounds down. For example, a
  // limit of 2,097,152 bytes shows as 2.
  const Text tooLargeText = status::ListTooLarge(static_cast<int>(kMostSongListBytes >> 20));
  bool tooLarge = false;
  // tooLarge is consulted only when no bytes came back.
  const std::optional<std::string> bytes =
      fromInput ? ReadStandardInput(kMostSongListBytes, &tooLarge)
                : ReadSmallFile(file.str(), kMostSongListBytes, &tooLarge);
  if (!bytes) {
    // A wrong name and a folder given for the file are told apart: each asks
    // for a different fix.
    const std::string why =
        tooLarge                                ? ListSays(named, tooLargeText)
        : fromInput                             ? ui::FillUtf8(ui::kListUnreadable, named)
        : IsFolder(file.str())                  ? ListSays(named, ui::kListIsFolder.Gbk())
        : !PathExists(file.str())               ? ListSays(named, ui::kListMissing.Gbk())
                                                : ui::FillUtf8(ui::kListUnreadable, named);
    return Refused(std::move(plan), why);
  }
  // ReadListFile also unpacks the tool's own CSV or TSV export. Each problem handled below refuses
  // the whole list, just as a failed read does.
  SongList list = ReadListFile(*bytes);
  switch (list.problem) {
    case SongListProblem::None:
      break;
    case SongListProblem::TooLarge:
      return Refused(std::move(plan), ListSays(named, tooLargeText));
    case SongListProblem::NotText:
      return Refused(std::move(plan), ListSays(named, status::ListNotText()));
    case SongListProblem::TooManyTitles:
      return Refused(std::move(plan),
                     ListSays(named, status::ListTooMany(static_cast<int>(kMostSongListTitles))));
    case SongListProblem::NoTitles:
      return Refused(std::move(plan), ListSays(named, status::ListNoTitles()));
  }
  // Long or unreadable lines do not refuse the list. Each becomes a note with its line number, and
  // the remaining titles still go into searchList.
  for (const std::size_t line : list.tooLong) {
    plan.notes.push_back("ktvfinder: " +
                         ui::FillUtf8(ui::kFileSays, named,
                                      ui::FillUtf8(ui::kListLineTooLong, std::to_string(line))));
  }
  for (const std::size_t line : list.unreadable) {
    plan.notes.push_back(
        "ktvfinder: " + ui::FillUtf8(ui::kFileSays, named,
                                     ui::FillUtf8(ui::kListLineUnreadable, std::to_string(line))));
  }
  // searchList is set only here, and its presence is what makes RunPlannedSearch run a list search
  // instead of a single title.
  plan.searchList = std::move(list.typed);
  return plan;
}

}  // namespace

StartPlan PlanStart(const StartInputs& inputs) {
  StartPlan plan;
  const LaunchOptions launch = ReadLaunchOptions(inputs.args, inputs.catalogueVariable);
  // Any action but Run or Search ends here with the launch's own code and text. The text goes to
  // standard error only for Refuse.
  if (launch.action != LaunchAction::Run && launch.action != LaunchAction::Search) {
    plan.then = StartThen::Exit;
    plan.exitCode = launch.exitCode;
    plan.message = launch.message.str();
    plan.messageIsError = launch.action == LaunchAction::Refuse;
    return plan;
  }
  const StartSettings start =
      ChooseStartSettings(launch, inputs.proxyVariable, inputs.configFolder);
  // The settings can also end the run, through --save or a refused proxy variable. An exit code of
  // 0 sends the message to standard output.
  if (start.exitNow) {
    plan.then = StartThen::Exit;
    plan.exitCode = start.exitCode;
    plan.message = start.message;
    plan.messageIsError = start.exitCode != 0;
    return plan;
  }
  // start.notes hold the bare lines, and the program's prefix is added here.
  for (const std::string& note : start.notes) plan.notes.push_back("ktvfinder: " + note);
  // TrustAnyCertificate is called only to turn it on, and only with --insecure. It is called
  // before any request this plan leads to.
  if (start.insecure) TrustAnyCertificate(true);
  plan.catalogue = CatalogueFor(start);
  // --exact overrides the file. For example, forgiving true in the file together with --exact
  // gives false.
  plan.forgiving = start.forgiving && !launch.exact;
  if (launch.action == LaunchAction::Search) {
    // A title arrives as UTF-8 and goes to the catalogue as it is, as do a
    // song list's titles.
    plan.then = StartThen::Search;
    plan.links = launch.links;
    plan.json = launch.json;
    plan.first = launch.first;
    // With a list, searchTitle stays empty. A list that is refused turns the plan back into Exit,
    // because Refused overwrites `then`.
    if (launch.searchFile) return WithSongList(*launch.searchFile, std::move(plan));
    plan.searchTitle = ValidUtf8(launch.searchTitle.view());
    return plan;
  }
  plan.then = StartThen::Window;
  // When the window files are not read, recent, opened, listFirst and settingsPath keep their
  // defaults for the process that opens the window.
  if (!inputs.readWindowFiles) return plan;
  // The history switch is passed on to both ForRun calls, along with the paths chosen beside the
  // settings file.
  plan.recent = RecentSearches::ForRun(start.history, start.historyPath, start.historyInOwnFolder);
  plan.opened = OpenedSongs::ForRun(start.history, start.openedPath);
  plan.listFirst = start.listFirst;
  plan.settingsPath = start.settingsPath;
  return plan;
}

CommandLineOutput RunPlannedSearch(const StartPlan& plan, SayNow sayNow) {
  // This expects a Search plan. Whether searchList is set decides between the list search and the
  // single title, and sayNow is moved into whichever of the two runs.
  const CommandLineAsk ask{
      .links = plan.links, .json = plan.json, .first = plan.first, .forgiving = plan.forgiving};
  if (plan.searchList) {
    return RunCommandLineListSearch(plan.catalogue, *plan.searchList, ask, std::move(sayNow));
  }
  return RunCommandLineSearch(plan.catalogue, plan.searchTitle, ask, std::move(sayNow));
}

}  // namespace ktv
