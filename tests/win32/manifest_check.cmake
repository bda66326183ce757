# The manifest built into ktvfinder.exe declares per-monitor DPI awareness:
# dpiAwareness "PerMonitorV2, PerMonitor" (Windows 10 1607 on) and the older
# dpiAware "true/pm", each in the namespace Windows reads it from. The
# resource holds the manifest's text as it is, so it is read from the exe.
#   cmake -DFILE=<ktvfinder.exe> -P manifest_check.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${FILE}" lines)
set(manifest "")
set(inside FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "<assembly[ >]")
    set(inside TRUE)
  endif()
  if(inside)
    string(APPEND manifest "${line}\n")
    if(line MATCHES "</assembly>")
      break()
    endif()
  endif()
endforeach()
if(NOT manifest MATCHES "</assembly>")
  message(FATAL_ERROR "no manifest found in ${FILE}")
endif()

# Windows reads the DPI settings only inside <windowsSettings>.
string(REGEX MATCH "<windowsSettings>.*</windowsSettings>" settings "${manifest}")
set(failures 0)
# check(<what> <regex>): the regex must match inside <windowsSettings>.
function(check what regex)
  if(settings MATCHES "${regex}")
    message(STATUS "ok: ${what}")
  else()
    message(STATUS "FAILED: ${what}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

check("dpiAwareness PerMonitorV2, PerMonitor in the 2016 namespace"
      "<dpiAwareness xmlns=\"http://schemas\\.microsoft\\.com/SMI/2016/WindowsSettings\"> *PerMonitorV2, *PerMonitor *</dpiAwareness>")
check("dpiAware true/pm in the 2005 namespace"
      "<dpiAware xmlns=\"http://schemas\\.microsoft\\.com/SMI/2005/WindowsSettings\"> *true/pm *</dpiAware>")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) of the manifest in ${FILE} failed:\n${manifest}")
endif()
