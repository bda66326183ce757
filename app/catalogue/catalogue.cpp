// The catalogue's addresses made from its base, the built-in base, and the
// browser agent.
#include "app/catalogue/catalogue.h"

#ifndef KTVFINDER_CATALOGUE_URL
#define KTVFINDER_CATALOGUE_URL "http://127.0.0.1:47823"
#endif

namespace ktv {

const char kBrowserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400";

Catalogue CatalogueAt(const Text& base) {
  return {base + "/isearch.asp", base + "/imv.asp?id=", Text(), std::make_shared<CookieJar>(),
          std::make_shared<CatalogueHold>()};
}

Text BuiltInCatalogueBase() { return Text(KTVFINDER_CATALOGUE_URL); }

}  // namespace ktv
