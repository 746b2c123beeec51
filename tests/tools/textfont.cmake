# The text-font cutter refuses what it cannot use rather than writing a wrong font.
add_test(NAME textfont_rejects_a_file_that_is_no_font
  COMMAND textfont ${PROJECT_SOURCE_DIR}/licenses/Terminus-Font-OFL.txt
          ${CMAKE_CURRENT_BINARY_DIR}/rejected_text_font.cpp)
set_tests_properties(textfont_rejects_a_file_that_is_no_font PROPERTIES
  PASS_REGULAR_EXPRESSION "not a PCF font")
# A Latin-1 cut of the same font has no card suits or box drawing: every missing code is named.
add_test(NAME textfont_names_the_codes_the_font_lacks
  COMMAND textfont /usr/share/fonts/X11/misc/ter-u16b_iso-8859-1.pcf.gz
          ${CMAKE_CURRENT_BINARY_DIR}/rejected_text_font.cpp)
set_tests_properties(textfont_names_the_codes_the_font_lacks PROPERTIES
  PASS_REGULAR_EXPRESSION "no glyph for 01h \\(U\\+263A\\).* DBh \\(U\\+2588\\)")
