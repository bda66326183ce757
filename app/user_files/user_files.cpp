// Path helpers and the temporary-file name shared by both platforms' file
// operations.
#include "app/user_files/user_files.h"

#include <atomic>

namespace ktv {

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  // A separator at index 0 keeps the root, so FolderOf("/conf") is "/" rather than "". A path with
  // no separator, such as "a.txt", gives "".
  return cut == std::string::npos ? std::string() : path.substr(0, cut == 0 ? 1 : cut);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  const char last = folder.back();
  // A folder that already ends in either separator gets no second one: "C:\" and "x" join to
  // "C:\x".
  return (last == '/' || last == '\\') ? folder + std::string(name)
                                       : folder + "/" + std::string(name);
}

std::string TemporaryPathFor(const std::string& path, unsigned long processId) {
  // One counter serves all threads. fetch_add hands each call its own number, so calls in one
  // process never share a name.
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace ktv
