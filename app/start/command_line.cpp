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
    const std::string line = TerminalSafe(Utf8Of(gbk).str()) + "\n";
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

// Everything a search gathered before anything is written: each title's
// answer, the rows to print and, when asked, each row's detail answer.
struct Gathered {
  ListAnswers answers;
  std::vector<OutputRow> rows;
  std::vector<DetailAnswer> details;  // one for each row, when links are asked
  int exitCode = 0;
  bool printed = true;  // false: a single search failed, nothing is printed
};

// Each title's outcome in the list's order, named on standard error when it
// found nothing or failed, and the rows it adds to the output. `listed`:
// the titles are a song list (a single search says its failure alone).
Gathered GatherAnswers(const Catalogue& catalogue, const std::vector<Utf8>& titles, bool listed,
                       const CommandLineAsk& ask, ErrorLines& err) {
  Gathered got;
  got.answers = SearchEveryTitle(catalogue, titles, kMostSearchesInFlight, ask.forgiving);
  const std::vector<SearchAnswer>& answers = got.answers.answers;
  std::size_t listedRows = 0;
  for (const SearchAnswer& answer : answers) {
    listedRows += static_cast<std::size_t>(answer.results.RowCount());
  }
  got.rows.reserve(ask.first ? answers.size() : listedRows);
  int none = 0;
  int failed = 0;
  int unasked = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const SearchAnswer& answer = answers[i];
    if (!got.answers.asked[i]) {
      ++unasked;  // the catalogue seemed down before its turn: said below
    } else if (!status::Usable(answer.status)) {
      ++failed;
      err.Say(listed ? status::ListTitleFailed(Utf8ToAnsi(titles[i]), answer.status)
                     : status::SearchFailed(answer.status));
    } else if (answer.results.RowCount() == 0) {
      ++none;
      err.Say(status::NoResults(Utf8ToAnsi(titles[i])));
    } else {
      if (!answer.searched.empty()) {
        err.Say(status::SearchedAsNote(Utf8ToAnsi(titles[i]), Utf8ToAnsi(answer.searched)));
      }
      const int count = ask.first ? 1 : answer.results.RowCount();
      for (int row = 0; row < count; ++row) got.rows.push_back({i, row});
    }
  }
  if (got.answers.down) err.Say(status::CatalogueDown(*got.answers.down, unasked));
  got.exitCode = failed > 0 || got.answers.down ? kSearchFailedExitCode
                 : none > 0                    ? kNoResultsExitCode
                                               : 0;
  got.printed = listed || failed == 0;
  return got;
}

// The detail answers of every row, a few at a time, when a link column is
// asked; what kept a row's links empty is named on err.
void GatherDetails(const Catalogue& catalogue, const std::vector<RouteKind>& routes,
                   Gathered& got, ErrorLines& err) {
  if (routes.empty() || got.rows.empty()) return;
  std::vector<Text> ids;
  ids.reserve(got.rows.size());
  for (const OutputRow& r : got.rows) ids.push_back(got.answers.answers[r.query].results.Id(r.row));
  const auto batch = StartDetailBatch(catalogue, ids, kMostDetailsInFlight,
                                      std::make_shared<std::atomic<int>>(0));
  for (std::size_t ended = 0; ended < batch->Size();) ended = batch->WaitPast(ended);
  got.details = batch->TakeAnswers();
  for (std::size_t k = 0; k < got.rows.size(); ++k) SayRowTrouble(err, ids[k], got.details[k], routes);
}

// The gathered rows written out: TSV lines for scripts or one JSON array.
std::string Format(const Gathered& got, const std::vector<Utf8>& titles, bool listed,
                   const CommandLineAsk& ask, const std::vector<RouteKind>& routes) {
  const std::vector<SearchAnswer>& answers = got.answers.answers;
  const auto resultsOf = [&](const OutputRow& r) -> const SearchResults& {
    return answers[r.query].results;
  };
  // Room for the whole output at once: a 10,000-row answer would otherwise
  // be copied into ever larger blocks, each touched afresh. Room never used
  // costs no memory.
  std::size_t room = 8;
  for (const OutputRow& r : got.rows) {
    room += 2 * resultsOf(r).Titles()[static_cast<std::size_t>(r.row)].view().size() + 64 +
            (listed ? 2 * titles[r.query].view().size() : 0) + 512 * routes.size();
  }
  std::string out;
  out.reserve(room);
  if (ask.json) out = "[";
  TableRowWriter tsv(out, TableStyle::ScriptTsv);
  for (std::size_t k = 0; k < got.rows.size(); ++k) {
    const SearchResults& results = resultsOf(got.rows[k]);
    const int row = got.rows[k].row;
    const Utf8 id = Utf8Of(results.Id(row));
    const Utf8 shown = Utf8Of(results.Titles()[static_cast<std::size_t>(row)]);
    const Utf8& query = titles[got.rows[k].query];
    const Utf8& searched = answers[got.rows[k].query].searched;
    if (ask.json) {
      out += k == 0 ? "\n" : ",\n";
      out += "{";
      if (listed) out += "\"query\": " + JsonString(query) + ", ";
      if (!searched.empty()) out += "\"searched\": " + JsonString(searched) + ", ";
      out += "\"id\": " + JsonString(id) + ", \"title\": " + JsonString(shown);
      for (const RouteKind route : routes) {
        const Text* url = Address(got.details[k], route);
        out += std::string(", \"") + JsonName(route) + "\": " +
               (url ? JsonString(Utf8Of(*url)) : std::string("null"));
      }
      out += "}";
    } else {
      if (listed) tsv.Cell(query.view());
      tsv.Cell(id.view());
      tsv.Cell(shown.view());
      for (const RouteKind route : routes) {
        const Text* url = Address(got.details[k], route);
        tsv.Cell(url ? Utf8Of(*url).view() : std::string_view());
      }
      tsv.End();
    }
  }
  if (ask.json) out += got.rows.empty() ? "]\n" : "\n]\n";
  return out;
}

// The search of one title (`listed` false: the output has no query column
// and the exit status is a single search's) or of every title of a list.
CommandLineOutput SearchAndPrint(const Catalogue& given, const std::vector<Utf8>& titles,
                                 bool listed, const CommandLineAsk& ask, SayNow sayNow) {
  const auto err = std::make_shared<ErrorLines>(std::move(sayNow));
  // A pause the catalogue asks for is said once, as its wait begins.
  Catalogue catalogue = given;
  catalogue.hold = std::make_shared<CatalogueHold>(
      [err](int seconds) { err->Say(status::BusyRetryNote(seconds)); });
  Gathered got = GatherAnswers(catalogue, titles, listed, ask, *err);
  CommandLineOutput output;
  output.exitCode = got.exitCode;
  if (got.printed) {
    const std::vector<RouteKind> routes = Routes(ask.links);
    GatherDetails(catalogue, routes, got, *err);
    output.out = Format(got, titles, listed, ask, routes);
  }
  output.err = err->Take();
  return output;
}

}  // namespace

CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Utf8& title,
                                       const CommandLineAsk& ask, SayNow sayNow) {
  return SearchAndPrint(catalogue, {title}, false, ask, std::move(sayNow));
}

CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Text& title,
                                       const CommandLineAsk& ask, SayNow sayNow) {
  return RunCommandLineSearch(catalogue, Utf8Of(title), ask, std::move(sayNow));
}

CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Utf8>& titles,
                                           const CommandLineAsk& ask, SayNow sayNow) {
  return SearchAndPrint(catalogue, titles, true, ask, std::move(sayNow));
}

CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Text>& titles,
                                           const CommandLineAsk& ask, SayNow sayNow) {
  std::vector<Utf8> utf8;
  utf8.reserve(titles.size());
  for (const Text& title : titles) utf8.push_back(Utf8Of(title));
  return RunCommandLineListSearch(catalogue, utf8, ask, std::move(sayNow));
}

}  // namespace ktv
