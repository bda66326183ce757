// libcurl is opened on first use (curl_loader_curl.cpp); a program that will
// soon make requests can have it opened ahead, off its own thread.
#pragma once

namespace ktv {

// Starts opening libcurl on a thread of its own and returns at once; a
// request made meanwhile waits for that to finish. Harmless when it is open.
void PreloadCurl();

}  // namespace ktv
