// The command-line search: the shared search and detail calls, then the rows
// written out as TSV or JSON in UTF-8, and what went wrong on standard error.
#include "app/start/command_line.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue/catalogue_client.h"
#include "app/catalogue/list_search.h"
#include "app/user_files/table_cells.h"
#include "app/words/status_texts.h"
#include "text/charset.h"
#include "text/ascii.h"
#include "web/request_cancel.h"

namespace ktv {
namespace {

// A catalogue's bytes as one TSV field, UTF-8. Scripts read this output, so
// a title is not changed for spreadsheets; the export is what guards them.
std::string Field(const Utf8& text) {
  std::string out;
  AppendTsvCell(out, text.view(), FormulaGuard::Off);
  return out;
}
std::string Field(const Text& text) { return Field(Utf8Of(text)); }

// A JSON string: quoted, every quote, backslash and control character escaped.
std::string JsonString(const Utf8& text) {
  const std::string& utf8 = text.str();
  std::string out = "\"";
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (IsControlByte(c)) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}
std::string JsonString(const Text& text) { return JsonString(Utf8Of(text)); }

// The address a column shows: only one that passed the address check.
const Text* Address(const DetailAnswer& answer, RouteKind route) {
  return OutcomeOf(answer, route) == RouteOutcome::Address ? &answer.Link(route).url : nullptr;
}

std::vector<RouteKind> Routes(LinkColumns links) {
  switch (links) {
    case LinkColumns::NetDisk:
      return {RouteKind::NetDisk};
    case LinkColumns::Line2:
      return {RouteKind::Line2};
    case LinkColumns::Both:
      return {RouteKind::NetDisk, RouteKind::Line2};
    case LinkColumns::None:
      break;
  }
  return {};
}

const char* JsonName(RouteKind route) { return route == RouteKind::NetDisk ? "netdisk" : "line2"; }

// Standard error's lines, from any thread (the batch's workers say their
// waits). Each line is made safe for a terminal: titles and reasons come from
// the catalogue and the command line, and may carry escapes of their own.
class ErrorLines {
 public:
  explicit ErrorLines(SayNow sayNow) : sayNow_(std::move(sayNow)) {}
  void Say(const Text& gbk) {
    const std::string line = TerminalSafe(AnsiToUtf8(gbk).str()) + "\n";
    const std::lock_guard<std::mutex> lock(mutex_);
    if (sayNow_) {
      sayNow_(line);
    } else {
      text_ += line;
    }
  }
  std::string Take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::move(text_);
  }

 private:
  const SayNow sayNow_;
  std::mutex mutex_;
  std::string text_;
};

// Why a row's link columns are empty when it is not for want of a link: its
// detail page could not be had, or an address on it was refused.
void SayRowTrouble(ErrorLines& err, const Text& id, const DetailAnswer& answer,
                   const std::vector<RouteKind>& routes) {
  if (!status::Usable(answer.status)) {
    err.Say(status::RowFailed(id, answer.status));
    return;
  }
  for (const RouteKind route : routes) {
    if (OutcomeOf(answer, route) == RouteOutcome::BadAddress) {
      err.Say(status::RowBadAddress(id, RouteName(route)));
    }
  }
}

// One row of the output: the title searched (its index) and a row of its
// results.
struct OutputRow {
  std::size_t query;
  int row;
};

// The search of one title (`listed` false: the output has no query column
// and the exit status is a single search's) or of every title of a list.
CommandLineOutput SearchAndPrint(const Catalogue& given, const std::vector<Utf8>& titles,
                                 bool listed, LinkColumns links, bool json, bool first,
                                 bool forgiving, SayNow sayNow) {
  CommandLineOutput output;
  const auto err = std::make_shared<ErrorLines>(std::move(sayNow));
  // A pause the catalogue asks for is said once, as its wait begins.
  Catalogue catalogue = given;
  catalogue.hold = std::make_shared<CatalogueHold>(
      [err](int seconds) { err->Say(status::BusyRetryNote(seconds)); });
  ListAnswers listAnswers = SearchEveryTitle(catalogue, titles, kMostDetailsInFlight, forgiving);
  const std::vector<SearchAnswer>& answers = listAnswers.answers;

  // Each title's outcome in the list's order, named on standard error when
  // it found nothing or failed.
  std::vector<OutputRow> rows;
  std::size_t listedRows = 0;
  for (const SearchAnswer& answer : answers) {
    listedRows += static_cast<std::size_t>(answer.results.RowCount());
  }
  rows.reserve(first ? answers.size() : listedRows);
  int none = 0;
  int failed = 0;
  int unasked = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const SearchAnswer& answer = answers[i];
    if (!listAnswers.asked[i]) {
      ++unasked;  // the catalogue seemed down before its turn: said below
    } else if (!status::Usable(answer.status)) {
      ++failed;
      err->Say(listed ? status::ListTitleFailed(Utf8ToAnsi(titles[i]), answer.status)
                      : status::SearchFailed(answer.status));
    } else if (answer.results.RowCount() == 0) {
      ++none;
      err->Say(status::NoResults(Utf8ToAnsi(titles[i])));
    } else {
      if (!answer.searched.empty()) {
        err->Say(status::SearchedAsNote(Utf8ToAnsi(titles[i]), Utf8ToAnsi(answer.searched)));
      }
      const int count = first ? 1 : answer.results.RowCount();
      for (int row = 0; row < count; ++row) rows.push_back({i, row});
    }
  }
  if (listAnswers.down) err->Say(status::CatalogueDown(*listAnswers.down, unasked));
  output.exitCode = failed > 0 || listAnswers.down ? kSearchFailedExitCode
                    : none > 0                  ? kNoResultsExitCode
                                                : 0;
  if (!listed && failed > 0) {
    output.err = err->Take();
    return output;
  }

  const auto resultsOf = [&](const OutputRow& r) -> const SearchResults& {
    return answers[r.query].results;
  };
  const std::vector<RouteKind> routes = Routes(links);
  std::vector<DetailAnswer> details;
  if (!routes.empty() && !rows.empty()) {
    std::vector<Text> ids;
    for (const OutputRow& r : rows) ids.push_back(resultsOf(r).Id(r.row));
    const auto batch = StartDetailBatch(catalogue, std::move(ids), kMostDetailsInFlight,
                                          std::make_shared<std::atomic<int>>(0));
    for (std::size_t ended = 0; ended < batch->Size();) ended = batch->WaitPast(ended);
    details = batch->TakeAnswers();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SayRowTrouble(*err, resultsOf(rows[k]).Id(rows[k].row), details[k], routes);
    }
  }

  // Room for the whole output at once: a 10,000-row answer would otherwise
  // be copied into ever larger blocks, each touched afresh. Room never used
  // costs no memory.
  std::size_t room = 8;
  for (const OutputRow& r : rows) {
    room += 2 * resultsOf(r).Titles()[static_cast<std::size_t>(r.row)].view().size() + 64 +
            (listed ? 2 * titles[r.query].view().size() : 0) + 512 * routes.size();
  }
  output.out.reserve(room);
  if (json) output.out = "[";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const SearchResults& results = resultsOf(rows[k]);
    const int row = rows[k].row;
    const Text id = results.Id(row);
    const Text& shown = results.Titles()[static_cast<std::size_t>(row)];
    const Utf8& query = titles[rows[k].query];
    const Utf8& searched = answers[rows[k].query].searched;
    if (json) {
      output.out += k == 0 ? "\n" : ",\n";
      output.out += "{";
      if (listed) output.out += "\"query\": " + JsonString(query) + ", ";
      if (!searched.empty()) output.out += "\"searched\": " + JsonString(searched) + ", ";
      output.out += "\"id\": " + JsonString(id) + ", \"title\": " + JsonString(shown);
      for (const RouteKind route : routes) {
        const Text* url = Address(details[k], route);
        output.out += std::string(", \"") + JsonName(route) + "\": " +
                      (url ? JsonString(*url) : std::string("null"));
      }
      output.out += "}";
    } else {
      if (listed) output.out += Field(query) + "\t";
      output.out += Field(id) + "\t" + Field(shown);
      for (const RouteKind route : routes) {
        const Text* url = Address(details[k], route);
        output.out += "\t" + (url ? Field(*url) : std::string());
      }
      output.out += "\n";
    }
  }
  if (json) output.out += rows.empty() ? "]\n" : "\n]\n";
  output.err = err->Take();
  return output;
}

}  // namespace

CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Utf8& title,
                                       LinkColumns links, bool json, SayNow sayNow, bool first,
                                       bool forgiving) {
  return SearchAndPrint(catalogue, {title}, false, links, json, first, forgiving,
                        std::move(sayNow));
}

CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Text& title,
                                       LinkColumns links, bool json, SayNow sayNow, bool first,
                                       bool forgiving) {
  return RunCommandLineSearch(catalogue, Utf8Of(title), links, json, std::move(sayNow), first,
                              forgiving);
}

CommandLineOutput RunCommandLineListSearchUtf8(const Catalogue& catalogue,
                                               const std::vector<Utf8>& titles, LinkColumns links,
                                               bool json, bool first, SayNow sayNow,
                                               bool forgiving) {
  return SearchAndPrint(catalogue, titles, true, links, json, first, forgiving, std::move(sayNow));
}

CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Text>& titles, LinkColumns links,
                                           bool json, bool first, SayNow sayNow, bool forgiving) {
  std::vector<Utf8> utf8;
  utf8.reserve(titles.size());
  for (const Text& title : titles) utf8.push_back(Utf8Of(title));
  return RunCommandLineListSearchUtf8(catalogue, utf8, links, json, first, std::move(sayNow),
                                      forgiving);
}

}  // namespace ktv
