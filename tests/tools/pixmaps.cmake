# tools/pixmaps must stop the build on a damaged source and name the place: each case runs
# the tool on a small broken fixture and expects its "file:line:column: error: ..." report.
set(pixmaps_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
set(pixmaps_metrics ${PROJECT_SOURCE_DIR}/assets/font_metrics.txt)
set(pixmaps_font ${PROJECT_SOURCE_DIR}/assets/font.txt)
set(pixmaps_out ${CMAKE_CURRENT_BINARY_DIR}/pixmaps_rejects)
file(MAKE_DIRECTORY ${pixmaps_out})

# pixmaps_rejects(name expected-report tool-arguments...)
function(pixmaps_rejects name expected)
  add_test(NAME pixmaps_rejects_${name} COMMAND pixmaps ${ARGN})
  # The report is printed only by the failure exit, so matching it also proves the tool failed.
  set_tests_properties(pixmaps_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()

pixmaps_rejects(font_ink_past_advance
  "font_ink_past_advance\\.txt:6:9: error: glyph 1 is inked in column 8, beyond its advance 7"
  font ${pixmaps_fixtures}/font_ink_past_advance.txt ${pixmaps_metrics} ${pixmaps_out}/a.cpp)
pixmaps_rejects(font_bad_pixel
  "font_bad_pixel\\.txt:5:4: error: 'x' is not a font pixel"
  font ${pixmaps_fixtures}/font_bad_pixel.txt ${pixmaps_metrics} ${pixmaps_out}/b.cpp)
pixmaps_rejects(font_short_row
  "font_short_row\\.txt:8:10: error: glyph 1 rows must be 10 pixels wide, this one has 9"
  font ${pixmaps_fixtures}/font_short_row.txt ${pixmaps_metrics} ${pixmaps_out}/c.cpp)
pixmaps_rejects(font_wrong_character
  "font_wrong_character\\.txt:2:10: error: glyph 1 is 'A' in the font metrics, not 'B'"
  font ${pixmaps_fixtures}/font_wrong_character.txt ${pixmaps_metrics} ${pixmaps_out}/d.cpp)
pixmaps_rejects(font_truncated
  "font_truncated\\.txt:8:1: error: the file ends inside glyph 1 after 5 of 9 rows"
  font ${pixmaps_fixtures}/font_truncated.txt ${pixmaps_metrics} ${pixmaps_out}/e.cpp)
pixmaps_rejects(metrics_repeated_character
  "metrics_repeated_character\\.txt:4:3: error: the character is already glyph 1"
  font ${pixmaps_font} ${pixmaps_fixtures}/metrics_repeated_character.txt ${pixmaps_out}/f.cpp)
pixmaps_rejects(logo_colour_15
  "logo_colour_15\\.txt:12:17: error: 'f' is not a logo colour"
  logo ${pixmaps_fixtures}/logo_colour_15.txt ${pixmaps_out}/g.cpp)
pixmaps_rejects(logo_colour_0
  "logo_colour_0\\.txt:22:13: error: '0' is not a logo colour"
  logo ${pixmaps_fixtures}/logo_colour_0.txt ${pixmaps_out}/h.cpp)
pixmaps_rejects(logo_wrong_box
  "logo_wrong_box\\.txt:2:1: error: frame 0 has its emblem in columns 8-23, rows 1-20; it must fill exactly columns 8-24, rows 1-20"
  logo ${pixmaps_fixtures}/logo_wrong_box.txt ${pixmaps_out}/i.cpp)
pixmaps_rejects(palette_above_63
  "palette_above_63\\.txt:4:6: error: a component is 6 bits, 0 to 63, not 64"
  palette ${pixmaps_fixtures}/palette_above_63.txt ${pixmaps_out}/j.cpp)
pixmaps_rejects(palette_twice
  "palette_twice\\.txt:4:1: error: entry 4 is given twice \\(first on line 3\\)"
  palette ${pixmaps_fixtures}/palette_twice.txt ${pixmaps_out}/k.cpp)
pixmaps_rejects(palette_missing
  "palette_missing\\.txt:4:1: error: entry 2 is missing"
  palette ${pixmaps_fixtures}/palette_missing.txt ${pixmaps_out}/l.cpp)
pixmaps_rejects(palette_short
  "palette_short\\.txt:202:1: error: entry 255 is missing"
  palette ${pixmaps_fixtures}/palette_short.txt ${pixmaps_out}/m.cpp)
