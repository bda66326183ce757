// A song list dropped as a FIFO: refused at once, never waited on (Linux only;
// Windows has no such file).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace ktv
