// Retry-After: how long an answer that says "too many requests" (429) or
// "unavailable" (503) asks the client to wait before it asks again, and the
// HTTP dates it may be written as.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ktv {

// Waits past this are taken as this: a day is longer than anyone waits.
inline constexpr std::int64_t kLongestRetryAfter = 24 * 60 * 60;

// An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994") as Unix
// seconds; nullopt when it is none of them.
std::optional<std::int64_t> HttpDateSeconds(std::string_view text);

// The seconds a Retry-After value asks for: its delta seconds, or the time
// from `now` (Unix seconds) to its date, 0 for a date gone by; at most
// kLongestRetryAfter. nullopt for a value that is neither.
std::optional<std::int64_t> RetryAfterSeconds(std::string_view value, std::int64_t now);

// The value of the first header line called `name` (any letter case) in a
// raw header block (status line, then lines ended by CR LF), blanks trimmed;
// nullopt when there is none.
std::optional<std::string_view> HeaderIn(std::string_view rawHeaders, std::string_view name);

// The wait an answer's headers ask for. A date is measured from the answer's
// own Date line when it has one, so a client clock that is off does not
// matter; else from `clockNow`.
std::optional<std::int64_t> RetryAfterIn(std::string_view rawHeaders, std::int64_t clockNow);

}  // namespace ktv
