// The start decided once for both platforms; see start_up.h.
#include "app/start/start_up.h"

#include <utility>

#include "app/start/start_settings.h"
#include "text/charset.h"
#include "text/text_ops.h"
#include "web/web_request.h"

namespace ktv {

StartPlan PlanStart(const StartInputs& inputs) {
  StartPlan plan;
  const LaunchOptions launch = ReadLaunchOptions(inputs.args, inputs.catalogueVariable);
  if (launch.action != LaunchAction::Run && launch.action != LaunchAction::Search) {
    plan.then = StartThen::Exit;
    plan.exitCode = launch.exitCode;
    plan.message = launch.message.str();
    plan.messageIsError = launch.action == LaunchAction::Refuse;
    return plan;
  }
  const StartSettings start =
      ChooseStartSettings(launch, inputs.proxyVariable, inputs.configFolder);
  if (start.exitNow) {
    plan.then = StartThen::Exit;
    plan.exitCode = start.exitCode;
    plan.message = start.message;
    plan.messageIsError = start.exitCode != 0;
    return plan;
  }
  for (const std::string& note : start.notes) plan.notes.push_back("ktvfinder: " + note);
  if (start.insecure) TrustAnyCertificate(true);
  plan.catalogue = CatalogueFor(start);
  if (launch.action == LaunchAction::Search) {
    // Titles arrive as UTF-8; the catalogue is asked in GBK.
    plan.then = StartThen::Search;
    plan.searchTitle = BytesToText(ConvertCharset(Bytes(launch.searchTitle.view())));
    plan.links = launch.links;
    plan.json = launch.json;
    return plan;
  }
  plan.then = StartThen::Window;
  plan.recent = RecentSearches::ForRun(start.history, start.historyPath, start.historyInOwnFolder);
  return plan;
}

}  // namespace ktv
