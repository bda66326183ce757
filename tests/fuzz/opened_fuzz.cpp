// Fuzz target: the opened songs' file from any bytes gives songs or nothing
// (not the tool's), at most the kept number; and what the writer makes of
// those songs is within the reader's limit and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/user_files/opened_songs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  if (size == 0) return 0;
  // The first byte says whether the bytes are the start of a larger file.
  const bool cut = (data[0] & 1) != 0;
  std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  // Most inputs would stop at the mark line: lead with it half the time.
  if ((data[0] & 2) != 0) contents = std::string(kOpenedMark) + "\n" + contents;
  const auto songs = ReadOpenedSongs(contents, cut);
  if (!songs) return 0;
  if (songs->size() > kMostOpenedSongs) std::abort();
  const std::string written = OpenedFileText(*songs);
  if (written.size() > kMostOpenedFileBytes) std::abort();
  const auto again = ReadOpenedSongs(written);
  if (!again || *again != *songs) std::abort();
  return 0;
}
