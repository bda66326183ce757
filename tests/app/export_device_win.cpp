// An export named after a Windows device (NUL, CON): refused and named, never
// renamed over (Windows only; Linux's devices and FIFOs are in list_fifo_posix).
#include <gtest/gtest.h>

#include <string>

#include "app/user_files/list_export.h"

namespace ktv {
namespace {

TEST(ListExport, ADeviceIsRefused) {
  for (const std::string device : {"NUL", "nul.csv"}) {
    std::string reason;
    EXPECT_FALSE(ExportRows(device, {{Text("q"), Text("1"), Text("t"), Text(), Text()}}, &reason))
        << device;
    EXPECT_EQ(reason, "“" + device + "”：这不是一个普通文件，没有替换");
  }
}

}  // namespace
}  // namespace ktv
