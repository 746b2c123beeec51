# The installed files' tests read the icons and manual pages the build makes and ask both
# programs for their --help.
add_dependencies(rovuruva_tests install_files rovuruva-capture)
if(TARGET rovuruva)
  add_dependencies(rovuruva_tests rovuruva)
endif()
