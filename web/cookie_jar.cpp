// The bounded cookie store of a run; see cookie_jar.h.
#include "web/cookie_jar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/ascii.h"

namespace ktv {
namespace {

using Clock = std::chrono::system_clock;

// A cookie that would put a control byte on the wire is never kept: it would
// make every later request to the host unsendable.
bool HasControlByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), IsControlByte);
}

// 400 days in seconds (34,560,000); it caps what a Max-Age is read as and how far ahead it can set
// an expiry.
constexpr long long kMostMaxAge = 400LL * 24 * 3600;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the end of its year.
  y -= m <= 2;
  // Floor division, so that years before 0 land in the era below rather than rounding toward zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1: March 1 gives (0 + 2) / 5 + 0 = 0, and January 1 (month
  // 10 of the shifted year) gives 1532 / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Traced for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 134685 + 92 - 3 + 306 = 135080;
  // 4 * 146097 + 135080 = 719468, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Max-Age's value: an optional "-" and digits; nullopt for anything else.
std::optional<long long> MaxAge(std::string_view value) {
  bool negative = false;
  if (!value.empty() && value.front() == '-') {
    negative = true;
    value.remove_prefix(1);
  }
  // A bare "-" or an empty value is not a number and leaves Max-Age unset.
  if (value.empty()) return std::nullopt;
  long long n = 0;
  for (const char c : value) {
    if (!IsDigit(c)) return std::nullopt;
    // Once n reaches the cap it stops growing, so a long run of digits cannot overflow; the caller
    // caps it again.
    if (n < kMostMaxAge) n = n * 10 + (c - '0');  // beyond the cap, the digits no longer matter
  }
  // "-0" comes back as 0, which the caller treats as a deletion, like any negative value.
  return negative ? -n : n;
}

}  // namespace

std::optional<Clock::time_point> CookieDate(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // -1 means not yet seen; each field takes the first token that fits its shape, in the order of
  // the checks below.
  int hour = -1, minute = -1, second = -1, day = -1, month = -1, year = -1;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tokens are runs of letters, digits and ':'; everything else separates.
    while (i < text.size() && !(IsAsciiLetter(text[i]) || IsDigit(text[i]) || text[i] == ':')) ++i;
    const std::size_t start = i;
    while (i < text.size() && (IsAsciiLetter(text[i]) || IsDigit(text[i]) || text[i] == ':')) ++i;
    const std::string_view token = text.substr(start, i - start);
    // An empty token happens only when separators run to the end of the text; continuing ends the
    // loop.
    if (token.empty()) continue;
    std::size_t digits = 0;
    while (digits < token.size() && IsDigit(token[digits])) ++digits;
    auto number = [](std::string_view t) {
      int n = 0;
      for (const char c : t) n = n * 10 + (c - '0');
      return n;
    };
    // "07:28:00" gives 7, 28 and 0, and "7:28" gives a second of 0; a ':' token of another shape
    // leaves hour unset, so a later one can still match.
    if (hour < 0 && token.find(':') != std::string_view::npos) {
      const auto c1 = token.find(':'), c2 = token.find(':', c1 + 1);
      const std::string_view h = token.substr(0, c1);
      const std::string_view m = token.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1);
      const std::string_view s = c2 == std::string_view::npos ? std::string_view("0") : token.substr(c2 + 1);
      auto ok = [](std::string_view t) {
        return !t.empty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), IsDigit);
      };
      if (ok(h) && ok(m) && ok(s)) {
        hour = number(h);
        minute = number(m);
        second = number(s);
      }
    } else if (day < 0 && digits == token.size() && digits >= 1 && digits <= 2) {
      day = number(token);
    } else if (month < 0 && digits == 0 && token.size() >= 3) {
      for (std::size_t k = 0; k < kMonths.size(); ++k) {
        if (EqualsNoCase(token.substr(0, 3), kMonths[k])) month = static_cast<int>(k) + 1;
      }
    } else if (year < 0 && digits == token.size() && digits >= 2 && digits <= 4) {
      year = number(token);
    }
  }
  // Two-digit years: 70 to 99 mean 19xx, and 0 to 69 mean 20xx, so "15" becomes 2015; a
  // three-digit year is rejected below.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  // Minute and second are set together with hour, so checking hour covers all three being present.
  if (hour < 0 || day < 1 || day > 31 || month < 0 || year < 1601 || hour > 23 || minute > 59 ||
      second > 59) {
    return std::nullopt;
  }
  // The clock counts nanoseconds from 1970 and reaches only about 292 years
  // either way: an earlier date is as past as 1970, a later one as far as 2200.
  year = std::clamp(year, 1970, 2200);
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The zone token is never read, and the time counts as UTC: 2015-10-21 07:28:00 gives 16729 *
  // 86400 + 26880 = 1445412480.
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds)));
}

Text CookieJar::CookiesFor(const Text& host, bool secure) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Expired cookies are dropped before the line is built, so one whose Max-Age ran out since it
  // was stored is never sent.
  DropExpired(Clock::now());
  Text line;
  for (const Cookie& c : cookies_) {
    // The host must match byte for byte; a Secure cookie is skipped on a plain request.
    if (c.host != host.str() || (c.secure && !secure)) continue;
    if (!line.empty()) line += "; ";
    line.append(c.item);
  }
  return line;
}

void CookieJar::StoreFrom(const Text& host, const Text& rawHeaders) {
  std::string_view rest = rawHeaders.view();
  while (!rest.empty()) {
    // Lines end in '\n' with an optional '\r', so both CRLF and bare LF blocks split; the status
    // line has no colon and is skipped.
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (EqualsNoCase(TrimBlanks(line.substr(0, colon)), "Set-Cookie")) {
      // StoreFrom takes no lock itself; each Store locks on its own.
      Store(host, line.substr(colon + 1));
    }
  }
}

void CookieJar::Store(const Text& host, std::string_view setCookie) {
  const auto semicolon = setCookie.find(';');
  const std::string_view pair = TrimBlanks(setCookie.substr(0, semicolon));
  const auto eq = pair.find('=');
  // Without '=' the whole header is ignored, including any deletion it might carry.
  if (eq == std::string_view::npos) return;
  const std::string_view name = TrimBlanks(pair.substr(0, eq));
  const std::string_view value = TrimBlanks(pair.substr(eq + 1));
  if (name.empty() || HasControlByte(pair)) return;

  const Clock::time_point now = Clock::now();
  // No expiry means the cookie lives until it is trimmed or the jar goes away.
  std::optional<Clock::time_point> expires;
  bool haveMaxAge = false;
  bool secure = false;
  std::string_view attributes =
      semicolon == std::string_view::npos ? std::string_view() : setCookie.substr(semicolon + 1);
  while (!attributes.empty()) {
    const auto next = attributes.find(';');
    const std::string_view attribute = attributes.substr(0, next);
    attributes = next == std::string_view::npos ? std::string_view() : attributes.substr(next + 1);
    const auto aeq = attribute.find('=');
    const std::string_view aname = TrimBlanks(attribute.substr(0, aeq));
    const std::string_view avalue =
        aeq == std::string_view::npos ? std::string_view() : TrimBlanks(attribute.substr(aeq + 1));
    if (EqualsNoCase(aname, "Max-Age")) {
      if (const auto seconds = MaxAge(avalue)) {
        // An unreadable Max-Age is ignored outright, so an Expires can still apply.
        haveMaxAge = true;  // wins over Expires, wherever it stands
        // Capped at 400 days, as browsers do; it also keeps the sum in range.
        expires = *seconds <= 0 ? Clock::time_point::min()
                                : now + std::chrono::seconds(std::min(*seconds, kMostMaxAge));
      }
    } else if (EqualsNoCase(aname, "Secure")) {
      secure = true;
    } else if (EqualsNoCase(aname, "Expires") && !haveMaxAge) {
      if (const auto date = CookieDate(avalue)) expires = *date;
    }
  }

  std::string item;
  item.reserve(name.size() + 1 + value.size());
  item.append(name).append("=").append(value);

  std::lock_guard<std::mutex> lock(mutex_);
  const std::string& key = host.str();
  // The old cookie of this host and name goes first, so a deletion removes it, and a cookie set
  // again moves to the newest end.
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                [&](const Cookie& c) { return c.host == key && c.name == name; }),
                 cookies_.end());
  if (expires && *expires <= now) return;  // a deletion
  // The earlier cookie of that name is already gone here as well.
  if (item.size() > limits_.cookieBytes) return;
  cookies_.push_back({key, std::string(name), std::move(item), expires, secure});
  DropExpired(now);
  Trim(key);
}

void CookieJar::DropExpired(Clock::time_point now) {
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                [&](const Cookie& c) { return c.expires && *c.expires <= now; }),
                 cookies_.end());
}

void CookieJar::Trim(const std::string& host) {
  constexpr std::size_t kPrefix = sizeof("Cookie: ") - 1;
  std::size_t count = 0, line = kPrefix;
  for (const Cookie& c : cookies_) {
    if (c.host != host) continue;
    // The line length counts "Cookie: " (8 bytes), each item, and 2 bytes per separator: "a=1" and
    // "bb=2" give 8 + 3 + 2 + 4 = 17.
    line += (count ? 2 : 0) + c.item.size();
    ++count;
  }
  // The host's oldest go first until its count and its line fit.
  for (auto it = cookies_.begin(); it != cookies_.end() && (count > limits_.perHost ||
                                                             line > limits_.lineBytes);) {
    if (it->host != host) {
      ++it;
      continue;
    }
    // Removing "a=1" from that 17 subtracts 3 + 2, which leaves 12 = 8 + 4.
    line -= it->item.size() + (count > 1 ? 2 : 0);
    --count;
    it = cookies_.erase(it);
  }
  // The total limit cuts the jar's oldest entries whatever their host, so another host's cookies
  // can go.
  if (cookies_.size() > limits_.total) {
    cookies_.erase(cookies_.begin(),
                   cookies_.begin() + static_cast<std::ptrdiff_t>(cookies_.size() - limits_.total));
  }
}

std::size_t CookieJar::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cookies_.size();
}

// Expired cookies are not dropped first, so they are still counted here.
std::size_t CookieJar::Count(const Text& host) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      cookies_.begin(), cookies_.end(), [&](const Cookie& c) { return c.host == host.str(); }));
}

}  // namespace ktv
