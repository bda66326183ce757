# Packages of the window program, made by `cpack` (or the `package` target):
# a Debian package of the Linux build, a zip of the Windows build holding the
# exe, README.md and LICENSE. The version is the project's.
set(CPACK_PACKAGE_NAME ktvfinder)
set(CPACK_PACKAGE_VENDOR "KTV Finder developers")
set(CPACK_PACKAGE_CONTACT "KTV Finder developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find songs and music videos in a karaoke catalogue")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The three files sit at the top of the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)
else()
  include(GNUInstallDirs)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Type a title, press search, and the catalogue's results are listed;\n a download route opens the result's page in the default browser.")
  # Library dependencies are read from the binary by dpkg-shlibdeps; Qt's
  # platform plugins and libcurl are loaded at run time, so they are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4")
  # xdg-open opens the download pages; the window's texts are Chinese.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei | fonts-noto-cjk")
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
          RENAME copyright)
endif()

include(CPack)
