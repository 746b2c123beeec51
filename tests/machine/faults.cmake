# The fault tests run the real capture tool on damaged copies of the executable.
add_dependencies(rovuruva_tests rovuruva-capture)
