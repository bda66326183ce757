// A detail page to the URL each download route opens, against the plain
// reference: no link, prefix + the text up to ";", or an invalid link when
// that is not an address the opener may be given. Whatever is opened starts with "http://" or
// "https://" and holds no space, control byte, quote or backslash. An input
// starting with "P" is the page itself (GBK, any bytes); every other input is
// the answer as the catalogue sends it.
#include <cstdint>
#include <string>

#include "app/catalogue/scraper.h"
#include "app/catalogue/web_address.h"
#include "fuzz_input.h"
#include "page_input.h"
#include "reference_text.h"
#include "text/charset.h"

namespace {

bool SafeToOpen(std::string_view url) {
  std::string lower(url.substr(0, 8));
  for (char& c : lower) c = ktv::fuzz::ref::Lower(c);
  if (!lower.starts_with("http://") && !lower.starts_with("https://")) return false;
  for (const char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  Text page;
  std::string wantPage;
  fuzz::PageFromInput(input, page, wantPage);

  struct Route {
    const char* marker;
    const char* prefix;
  };
  const Route routes[] = {{kNetDiskMarker, "https:"}, {kLine2Marker, "http:"}};
  for (const Route& route : routes) {
    const RouteLink link = FindRouteLink(page, route.marker, route.prefix);
    const std::string target = fuzz::ref::Between(wantPage, route.marker, ";");
    const std::string whole = route.prefix + target;
    RouteLink::Kind kind = RouteLink::Kind::None;
    if (!target.empty()) kind = IsOpenableWebAddress(Text(whole)) ? RouteLink::Kind::Url : RouteLink::Kind::Invalid;
    const std::string want = kind == RouteLink::Kind::Url ? whole : std::string();
    Expect(link.kind == kind, "kind of link", std::to_string(static_cast<int>(link.kind)),
           std::to_string(static_cast<int>(kind)));
    Expect(link.url.str() == want, route.prefix, link.url.str(), want);
    Expect(link.url.empty() || SafeToOpen(link.url.view()), "only a web address is opened", link.url.view());
  }
  return 0;
}
