# Packages of the program, made by `cpack` (or the `package` target): a
# Debian package of the Linux build (the launcher, the window program it
# starts, and what dist/linux holds), a zip of the Windows build holding the
# exe, README.md, the Chinese guide README.zh-CN.txt and LICENSE. The version
# is the project's.
set(CPACK_PACKAGE_NAME ktvfinder)
set(CPACK_PACKAGE_VENDOR "KTV Finder developers")
set(CPACK_PACKAGE_CONTACT "KTV Finder developers <dev@ktvfinder.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.ktvfinder.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find songs and music videos in a karaoke catalogue")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The values reach CPack as written (quotes in the description included).
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The four files sit at the top of the zip. The Chinese guide is made from
  # README.zh-CN.md as a text file Notepad shows right: UTF-8 with a
  # byte-order mark and CR LF line ends.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(guide "${PROJECT_BINARY_DIR}/README.zh-CN.txt")
  add_custom_command(
    OUTPUT "${guide}"
    COMMAND sh -c "printf '\\357\\273\\277' >\"$1\" && sed 's/\\r*$/\\r/' \"$2\" >>\"$1\""
            - "${guide}" "${PROJECT_SOURCE_DIR}/README.zh-CN.md"
    VERBATIM
    DEPENDS "${PROJECT_SOURCE_DIR}/README.zh-CN.md"
    COMMENT "Making the zip's Chinese guide")
  add_custom_target(ktvfinder_guide ALL DEPENDS "${guide}")
  install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" "${guide}"
          DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  # ktvfinder_<version>-<revision>_amd64.deb, the revision taken from the
  # newest entry of dist/linux/changelog (whose version a test holds to the
  # project's).
  file(STRINGS "${PROJECT_SOURCE_DIR}/dist/linux/changelog" newest LIMIT_COUNT 1)
  if(NOT newest MATCHES "^ktvfinder \\([^)]+-([0-9]+)\\) ")
    message(FATAL_ERROR "dist/linux/changelog should start with \"ktvfinder (VERSION-REVISION) ...\"")
  endif()
  set(CPACK_DEBIAN_PACKAGE_RELEASE "${CMAKE_MATCH_1}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/dist/linux/changelog")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The body under the summary; an empty line parts paragraphs.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
KTV Finder searches an online karaoke (KTV) catalogue for songs and music
videos. Type a title in its window and every matching song of the catalogue
is listed; right-click a result to open its download page in the web
browser, or copy the download addresses of several results at once.

The same search runs without a window: "ktvfinder --search TITLE" prints the
results as text or JSON. The catalogue and an HTTP proxy are chosen on the
command line, in the environment or in a small settings file.

Each time the window opens, it also opens the tool's promotional site in the
web browser.]=])
  # Files root:root 0644 (0755 for the programs), folders 0755, the control
  # files as dpkg makes them, whatever the umask of the build.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # Library dependencies are read from both programs by dpkg-shlibdeps; Qt's
  # platform plugins and libcurl are loaded at run time, so they are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4")
  # xdg-open opens the download pages; the window's texts are Chinese.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei | fonts-noto-cjk")
  # The completion installed under /usr/share/bash-completion is loaded by it.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
  # The menu entry, icons, manual page, completions, AppStream data, and the
  # copyright and changelog under /usr/share/doc/ktvfinder.
  add_subdirectory("${PROJECT_SOURCE_DIR}/dist/linux" "${PROJECT_BINARY_DIR}/dist/linux")
endif()

include(CPack)
