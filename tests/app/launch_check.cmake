# Runs the built window program the way a person or a script would, with no
# display: --version, --help and two refusals must answer on the standard
# streams with their exit codes and never open a window (a window or a modal
# box would hold the process until the time-out).
#   cmake -DPROGRAM=<ktvfinder> -DVERSION=<x.y.z> [-DEMULATOR=<wine64>] -P launch_check.cmake
cmake_minimum_required(VERSION 3.25)

unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{KTVFINDER_CATALOGUE_URL})
set(failures 0)

# run(<name> <expected exit> <stdout regex> <stderr regex> args...)
function(run name code out_regex err_regex)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  # The Windows build ends its lines with CR LF.
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  # Under Wine, a line Wine writes itself ("wine: ...") is not the program's:
  # it can come from a process Wine started beside it (its services and the
  # desktop share these streams), as a crash report once did in a run where
  # the program answered rightly and ended with 0. The program's own lines
  # start "ktvfinder: ", and a crash of the program itself still shows in its
  # exit code.
  if(EMULATOR)
    string(REGEX REPLACE "\nwine: [^\n]*" "" err "\n${err}")
    string(REGEX REPLACE "^\n" "" err "${err}")
  endif()
  set(ok TRUE)
  if(NOT rc STREQUAL "${code}")
    set(ok FALSE)
  endif()
  if(NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
    set(ok FALSE)
  endif()
  if(ok)
    message(STATUS "ok: ${name}")
  else()
    message(STATUS "FAILED: ${name}\n  exit: ${rc} (expected ${code})\n  stdout: [${out}]\n  stderr: [${err}]")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "." "\\." version_regex "${VERSION}")
run("--version prints the version alone" 0 "^ktvfinder ${version_regex}\n$" "^$" --version)
run("--help prints the usage" 0 "^用法：ktvfinder \\[--catalogue 地址\\]\n.*KTVFINDER_CATALOGUE_URL" "^$"
    --help)
run("a catalogue URL with a path is refused" 2 "^$"
    "^ktvfinder: 不能使用 --catalogue 给出的“http://127\\.0\\.0\\.1:1/x”：主机后面还有路径"
    --catalogue http://127.0.0.1:1/x)
set(ENV{KTVFINDER_CATALOGUE_URL} "ftp://127.0.0.1")
run("a bad catalogue variable is refused" 2 "^$"
    "^ktvfinder: 不能使用 KTVFINDER_CATALOGUE_URL 给出的“ftp://127\\.0\\.0\\.1”")
run("--version does not look at the variable" 0 "^ktvfinder ${version_regex}\n$" "^$" --version)
unset(ENV{KTVFINDER_CATALOGUE_URL})
run("an unknown option is refused" 2 "^$" "^ktvfinder: 未知的选项“--bogus”\r?\n用法见“ktvfinder --help”。" --bogus)

# The Linux window program with no display: one line of the tool's, status 1,
# never Qt's abort (134) and its core dump.
if(NOT PROGRAM MATCHES "\\.exe$")
  set(config "${CMAKE_CURRENT_BINARY_DIR}/no_display_config")
  file(REMOVE_RECURSE "${config}")
  set(ENV{XDG_CONFIG_HOME} "${config}")
  set(ENV{QT_QPA_PLATFORM} "xcb")
  run("the window without a display says so and ends with 1" 1 "^$"
      "^ktvfinder: 没有可以显示窗口的屏幕（没有设置 DISPLAY）；[^\n]*\n$")
  set(ENV{DISPLAY} ":97")  # nothing serves it
  run("the window with a display that cannot be opened says so" 1 "^$"
      "^ktvfinder: 没有可以显示窗口的屏幕（无法打开 DISPLAY=:97）")
  unset(ENV{DISPLAY})
  unset(ENV{QT_QPA_PLATFORM})
  file(REMOVE_RECURSE "${config}")
endif()

# The Windows exe carries the same version in its version information: the
# fixed part (signature 0xFEEF04BD, then the file version as two DWORDs) and
# the FileVersion string (UTF-16).
if(PROGRAM MATCHES "\\.exe$")
  string(REPLACE "." ";" parts "${VERSION}")
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  function(dword_hex out high low)  # little-endian bytes of (high << 16) | low
    math(EXPR value "(${high} << 16) | ${low}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${value}" 2 -1 digits)
    string(LENGTH "${digits}" n)
    while(n LESS 8)
      string(PREPEND digits "0")
      math(EXPR n "${n} + 1")
    endwhile()
    string(TOLOWER "${digits}" digits)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" bytes "${digits}")
    set(${out} "${bytes}" PARENT_SCOPE)
  endfunction()
  dword_hex(ms ${major} ${minor})
  dword_hex(ls ${patch} 0)
  set(text_hex "")
  string(LENGTH "${VERSION}" length)
  math(EXPR last "${length} - 1")
  foreach(i RANGE ${last})
    string(SUBSTRING "${VERSION}" ${i} 1 c)
    string(HEX "${c}" h)
    string(APPEND text_hex "${h}00")
  endforeach()
  file(READ "${PROGRAM}" exe HEX)
  # FileVersion, a zero, padding to 4 bytes, then the value.
  string(HEX "FileVersion" name_ascii)
  string(REGEX REPLACE "(..)" "\\100" name_hex "${name_ascii}")
  if(exe MATCHES "bd04effe00000100${ms}${ls}" AND
     exe MATCHES "${name_hex}0000(0000)?${text_hex}0000")
    message(STATUS "ok: the exe's version information says ${VERSION}")
  else()
    message(STATUS "FAILED: the exe's version information does not say ${VERSION}")
    math(EXPR failures "${failures} + 1")
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
