# Installation (cmake --install) and the Debian package (cpack -G DEB): the programs, their man
# pages, the desktop entry with its icon and AppStream metainfo, the tool's bash completion, the
# udev rule and the room service's systemd unit, and the package's copyright and changelog. One
# version, the project's, for --version, the metainfo and the package.
include(GNUInstallDirs)

set(qv_app_id org.quelvox.Quelvox)
set(qv_generated ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/qv_version.h.in ${qv_generated}/qv_version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo/${qv_app_id}.metainfo.xml.in
               ${qv_generated}/${qv_app_id}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${qv_generated}/changelog
               @ONLY)

# One line for each program's man page.
set(qv_summary_quelvox "control window of the karaoke room's audio processor")
set(qv_summary_quelvox-cli "command-line tool for installers of the audio processor")
set(qv_summary_quelvox-sim "simulated audio processor on 127.0.0.1 and pseudo-terminals")
set(qv_summary_quelvoxd "room service of the audio processor")

find_program(QV_HELP2MAN help2man)
find_program(QV_GZIP gzip)
set(qv_man_pages)
foreach(program quelvox quelvox-cli quelvox-sim quelvoxd)
  if(NOT TARGET ${program})
    continue()
  endif()
  target_include_directories(${program} PRIVATE ${qv_generated})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(QV_HELP2MAN AND QV_GZIP)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    # From the program's own --help and --version, so the page says what the program does.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              ${QV_HELP2MAN} --no-info --no-discard-stderr --name=${qv_summary_${program}}
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${QV_GZIP} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Man page of ${program}"
      VERBATIM)
    list(APPEND qv_man_pages ${page}.gz)
  endif()
endforeach()
if(qv_man_pages)
  add_custom_target(man_pages ALL DEPENDS ${qv_man_pages})
  install(FILES ${qv_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

add_custom_command(
  OUTPUT ${qv_generated}/changelog.gz
  COMMAND ${QV_GZIP} -9nc ${qv_generated}/changelog > ${qv_generated}/changelog.gz
  DEPENDS ${qv_generated}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${qv_generated}/changelog.gz)

if(TARGET quelvox)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/${qv_app_id}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${qv_app_id}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${qv_generated}/${qv_app_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
if(TARGET quelvox-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/quelvox-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()
file(GLOB qv_udev_rules ${PROJECT_SOURCE_DIR}/packaging/udev/*.rules)
if(qv_udev_rules)
  install(FILES ${qv_udev_rules} DESTINATION lib/udev/rules.d)
endif()
file(GLOB qv_units ${PROJECT_SOURCE_DIR}/packaging/systemd/*.service)
if(qv_units AND TARGET quelvoxd)
  # Installed, not enabled: the room service starts only when an administrator enables it. Its
  # system user comes from the sysusers file (made by the package's postinst, or at boot).
  install(FILES ${qv_units} DESTINATION lib/systemd/system)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/sysusers/quelvox.conf DESTINATION lib/sysusers.d)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${qv_generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelvox)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quelvox developers")
set(CPACK_PACKAGE_CONTACT "Quelvox developers <maintainers@quelvox.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program of a karaoke room's audio processor")
set(CPACK_PACKAGE_DESCRIPTION
    "Quelvox finds the room's digital audio processor over USB, a serial line or
TCP, shows all of its channels on one window (EQ with a draggable response
curve, effect, outputs, system) and sends every change at once. The package
holds the window, quelvox-cli for installers, quelvox-sim, a simulated
processor, and quelvoxd, the room service with its systemd unit (installed,
not enabled), and the udev rule that gives the logged-in user the USB device.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
