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
run("--help prints the usage" 0 "^Usage: ktvfinder \\[--catalogue URL\\]\n.*KTVFINDER_CATALOGUE_URL" "^$"
    --help)
run("a catalogue URL with a path is refused" 2 "^$"
    "^ktvfinder: cannot use \"http://127\\.0\\.0\\.1:1/x\" from --catalogue: it has a path"
    --catalogue http://127.0.0.1:1/x)
set(ENV{KTVFINDER_CATALOGUE_URL} "ftp://127.0.0.1")
run("a bad catalogue variable is refused" 2 "^$"
    "^ktvfinder: cannot use \"ftp://127\\.0\\.0\\.1\" from KTVFINDER_CATALOGUE_URL")
run("--version does not look at the variable" 0 "^ktvfinder ${version_regex}\n$" "^$" --version)
unset(ENV{KTVFINDER_CATALOGUE_URL})
run("an unknown option is refused" 2 "^$" "^ktvfinder: unknown option \"--bogus\"" --bogus)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
