// An export on Linux is a desktop's file: made with the user's umask, a
// replaced file keeping its mode, and a failure named in the tool's words
// with the file the user chose, never the temporary one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/user_files/list_export.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"

namespace ktv {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the umask for one scope and puts the old one back.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(ExportFile, ModeFollowsTheUmaskAndAReplacedFileKeepsItsOwn) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path());
  const std::vector<ExportRow> rows = {{"", "1", "x", "", ""}};
  std::string reason;
  struct Case {
    const char* name;
    mode_t umask;
    int before;  // the mode of the file already there, -1 for none
    mode_t after;
  } const cases[] = {
      {"new, umask 022", 022, -1, 0644},
      {"new, umask 077", 077, -1, 0600},
      {"new, umask 002", 002, -1, 0664},
      {"replaced 0644 under umask 077", 077, 0644, 0644},
      {"replaced 0640 under umask 022", 022, 0640, 0640},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.File("list" + std::to_string(n++) + ".csv");
    if (c.before >= 0) {
      ASSERT_TRUE(ReplaceFileContents(file, "old\n"));
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.before)), 0);
    }
    const Umask mask(c.umask);
    ASSERT_TRUE(ExportRows(file, rows, &reason)) << reason;
    EXPECT_EQ(ModeOf(file), c.after);
  }
  // The tool's own files stay private whatever the umask.
  const Umask mask(0);
  const std::string own = folder.File("own");
  ASSERT_TRUE(ReplaceFileContents(own, "x\n"));
  EXPECT_EQ(ModeOf(own), 0600u);
}

TEST(ExportFile, AFailureNamesTheChosenFileInTheToolsWords) {
  std::string reason;
  EXPECT_FALSE(ExportRows("/proc/ktv.csv", {{"", "1", "x", "", ""}}, &reason));
  EXPECT_EQ(reason.rfind("“/proc/ktv.csv”：", 0), 0u) << reason;
  EXPECT_EQ(reason.find(".tmp"), std::string::npos) << reason;
  EXPECT_NE(reason.find("（"), std::string::npos) << reason;  // the system's text as detail

  if (::geteuid() == 0) return;  // root writes anywhere
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path());
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  EXPECT_FALSE(ExportRows(folder.File("a.csv"), {{"", "1", "x", "", ""}}, &reason));
  EXPECT_NE(reason.find("没有写入权限"), std::string::npos) << reason;
  ::chmod(folder.path().c_str(), 0755);
}

}  // namespace
}  // namespace ktv
