# The Debian package: `cmake --build build --target package` or `cpack --preset deb` makes
# velmora_<version>_<arch>.deb of what `cmake --install` puts in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <velmora@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://velmora.example.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn accented and polytonic Greek into bare capital letters")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The folders get the modes that Debian's tools give them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A native package: its version is the program's, with no Debian revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own catalogues, for the text areas' menu in languages other than English and Greek.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The first line of the description is the summary above; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora turns Greek text written with accents, breathings, diaeresis and
iota subscript, modern monotonic or ancient polytonic, in any case, into
the bare capital letters of uncial script.
.
The window takes a pasted passage: Convert turns every Greek letter that
Velmora knows (${VELMORA_LETTER_COUNT} of them) into its capital, Clean turns everything else
into spaces while keeping the lines, Spaces reduces runs of spaces to one,
and Copy puts the result on the clipboard.
.
velmora-cli does the same for files and whole corpora, streaming.")

include(CPack)

# A stripped install (cpack with CPACK_STRIP_FILES, cmake --install --strip) also drops the
# compiler's notes, as Debian's own tools do: nothing reads them at run time.
if(CMAKE_STRIP AND NOT WIN32)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB programs \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora*\")
      foreach(program \${programs})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${program}\")
      endforeach()
    endif()")
endif()
