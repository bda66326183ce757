// The words of the status line below the list, GBK, the same in both
// front-ends: what a request is doing, what it found, and why it failed.
#pragma once

#include "text/text.h"
#include "web/request_status.h"

namespace ktv::status {

Text Searching(const Text& title);
Text Found(int rows);
Text FoundMore(int rows, int listed);  // more rows than the list holds
Text NoResults(const Text& title);
Text SearchFailed(const RequestStatus& why);
Text Cancelled();
Text Opening();
Text OpenFailed(const RequestStatus& why);
Text Opened();
Text NoLink(const Text& routeName);  // "这首歌没有<route>链接"
Text BadAddress();
Text NoBrowser(const Text& url);

// Whether a request's answer is one to use: it arrived whole with a status
// below 400.
bool Usable(const RequestStatus& status);

}  // namespace ktv::status
