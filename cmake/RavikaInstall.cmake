# Install rules and the Debian package. Everything of the program folder (binaries, language
# module, word lists, help, user guide, samples, icons) goes to PREFIX/lib/ravika/, so the
# program folder is still the folder of the running executable; PREFIX/bin holds links to the
# two programs. The desktop entry, file type, icon, AppStream data and manual page go to their
# freedesktop places under PREFIX/share.

set(RAVIKA_APP_ID fi.ravika.Ravika)
set(program_dir lib/ravika)

install(TARGETS ravika ravika-cli RUNTIME DESTINATION ${program_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${program_dir}
        PATTERN CMakeLists.txt EXCLUDE)
install(DIRECTORY ${RAVIKA_BIN_DIR}/samples ${RAVIKA_BIN_DIR}/julkaisu DESTINATION ${program_dir})
foreach(program ravika ravika-cli)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/${program} -> ../${program_dir}/${program}\")
    file(CREATE_LINK ../${program_dir}/${program} \"\${bin}/${program}\" SYMBOLIC)")
endforeach()

# Desktop integration.
set(desktop ${CMAKE_SOURCE_DIR}/desktop)
set(RAVIKA_VERSION "${PROJECT_VERSION}")
configure_file(${desktop}/${RAVIKA_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/desktop/${RAVIKA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop}/${RAVIKA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${RAVIKA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop}/${RAVIKA_APP_ID}.mime.xml DESTINATION share/mime/packages
        RENAME ${RAVIKA_APP_ID}.xml)
set(icons ${CMAKE_SOURCE_DIR}/data/icons)
install(FILES ${icons}/${RAVIKA_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icons}/${RAVIKA_APP_ID}-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${RAVIKA_APP_ID}.png)
endforeach()

# The manual page of ravika-cli, made from its own --help.
set(man_page ${CMAKE_BINARY_DIR}/man/ravika-cli.1)
add_custom_command(
  OUTPUT ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:ravika-cli> -DVERSION=${PROJECT_VERSION}
          -DOUT=${man_page} -P ${CMAKE_SOURCE_DIR}/cmake/man_from_help.cmake
  COMMAND gzip -9nf ${man_page}
  DEPENDS ravika-cli ${CMAKE_SOURCE_DIR}/cmake/man_from_help.cmake
  COMMENT "Writing the manual page of ravika-cli"
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION share/man/man1)

# Installing (and so cpack) builds nothing: scripts/package builds only what is installed, where
# the default would build every target, tests and benchmarks included, first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# scripts/package: build/ravika_VERSION_ARCH.deb. The libraries the binaries link are turned
# into run-time dependencies by dpkg-shlibdeps; data the libraries do not name are added here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravika)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ravika")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sanoma- ja aikakauslehtien lukuohjelma näkövammaisille")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "sanoma- ja aikakauslehtien lukuohjelma näkövammaisille\n Ravika lukee digitaalisia lehtiä ääneen lause kerrallaan ja korostaa luettavan\n lauseen. Sitä käytetään kokonaan näppäimistöltä.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ravika-kehittäjät <ravika@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl, libcrypto, libspeechd and libopusenc are opened at run time (on first use of the
# network, of the stored password, of the speech service and of an Ogg Opus export), so the
# library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "espeak-ng-data, libcurl4, libssl3, libspeechd2, libopusenc0")
# Recommended: what the program opens at run time and is heard or seen by the user: the desktop's
# speech service with its Finnish voice, the sound server, Qt's Finnish texts, and libvoikko with
# its Finnish dictionary for ordinals ("3. sijalle" said "kolmannelle sijalle").
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "speech-dispatcher, speech-dispatcher-espeak-ng, pulseaudio | pipewire-pulse, qt6-translations-l10n, libvoikko1, voikko-fi")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
