# Read by cpack for each package it makes: the portable archive gets the README of
# packaging/README.archive.in at its top, beside bin/ and share/ (a Debian package has its
# documentation under /usr/share/doc instead).
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_ROVURUVA_ARCHIVE_EXTRAS};.")
endif()
