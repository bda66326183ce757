# Benchmarks that need the Qt window (Linux build with the front-end).
if(TARGET ktv_qt_window)
  add_executable(results_list_bench qt/results_list.cpp)
  target_link_libraries(results_list_bench PRIVATE ktv_qt_window benchmark::benchmark)
endif()
