// The catalogue a run talks to: its two addresses, the proxy in between, the
// run's cookies and the pause it asked for, and the browser agent every
// request names.
#pragma once

#include <memory>

#include "text/text.h"
#include "app/catalogue/catalogue_hold.h"
#include "web/cookie_jar.h"

namespace ktv {

// Where the catalogue lives; tests point it at a loopback server.
// Its cookies and its pause are kept for the run: a copy of the catalogue (a
// worker's, an abandoned request's) shares them.
struct Catalogue {
  Text searchUrl;     // base + "/isearch.asp"
  Text detailPrefix;  // base + "/imv.asp?id="
  Text proxy;         // an HTTP proxy "host:port"; empty: none
  std::shared_ptr<CookieJar> cookies;
  // None: each request minds only its own answers.
  std::shared_ptr<CatalogueHold> hold;
};
// The catalogue whose base URL is `base` (no trailing slash).
Catalogue CatalogueAt(const Text& base);
// The built-in base (KTVFINDER_CATALOGUE_URL at configure time). A base is
// http[s]://host[:port] with no trailing slash.
Text BuiltInCatalogueBase();

extern const char kBrowserAgent[];

}  // namespace ktv
