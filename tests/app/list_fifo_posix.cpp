// FIFOs and links, Linux only (Windows has no such files): a song list dropped
// as a FIFO is refused at once, never waited on; an export onto a FIFO is
// refused and the FIFO kept; an export through a link keeps the link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "app/user_files/list_export.h"
#include "app/user_files/user_files.h"
#include "app/window/commands.h"
#include "app/words/status_texts.h"
#include "tests/app/fake_window.h"
#include "tests/support/temp_folder.h"

namespace ktv {
namespace {

TEST(ListFile, AFifoIsRefusedWithoutWaiting) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path());
  const std::string fifo = folder.File("list");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Commands commands;
  FakeWindow window;
  commands.OnFileDropped(window, fifo);
  EXPECT_EQ(window.LastStatus(), status::ListUnreadable(Text(fifo)));
  EXPECT_EQ(window.requestsRun, 0);
}

TEST(ListExport, AFifoIsRefusedAndKept) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path());
  const std::string fifo = folder.File("list.tsv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string reason;
  EXPECT_FALSE(ExportRows(fifo, {{Text("q"), Text("1"), Text("t"), Text(), Text()}}, &reason));
  EXPECT_EQ(reason, "“" + fifo + "”：这不是一个普通文件，没有替换");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Through a link too.
  const std::string link = folder.File("link.tsv");
  std::filesystem::create_symlink(fifo, link);
  EXPECT_FALSE(ExportRows(link, {}, &reason));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(ListExport, ALinkStaysAndItsFileIsWritten) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.File("real"));
  const std::string target = JoinPath(folder.File("real"), "list.txt");
  ASSERT_TRUE(ReplaceFileContents(target, "old\n"));
  const std::string link = folder.File("list.txt");
  std::filesystem::create_symlink(target, link);
  std::string reason;
  EXPECT_TRUE(ExportRows(link, {{Text("q"), Text("1"), Text("t"), Text(), Text()}}, &reason))
      << reason;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadSmallFile(target, 100), "\xEF\xBB\xBFt\r\n");
  // A dangling link into a folder that is not there makes no folder.
  const std::string dangling = folder.File("dangling.txt");
  std::filesystem::create_symlink(JoinPath(folder.File("gone"), "list.txt"), dangling);
  EXPECT_FALSE(ExportRows(dangling, {}, &reason));
  EXPECT_FALSE(PathExists(folder.File("gone")));
}

}  // namespace
}  // namespace ktv
