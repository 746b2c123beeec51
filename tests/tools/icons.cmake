# tools/icons must stop the build on a damaged icon source and name the place: each case runs
# the tool on a small broken fixture and expects its "file:line:column: error: ..." report.
set(icons_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/icon)
set(icons_colours ${PROJECT_SOURCE_DIR}/assets/icon/colours.txt)
set(icons_out ${CMAKE_CURRENT_BINARY_DIR}/icons_rejects)

# icons_rejects(name expected-report tool-arguments...)
function(icons_rejects name expected)
  add_test(NAME icons_rejects_${name} COMMAND icons ${ARGN})
  # The report is printed only by the failure exit, so matching it also proves the tool failed.
  set_tests_properties(icons_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()

icons_rejects(unknown_shape
  "unknown_shape\\.txt:3:1: error: \"square\" is not a shape"
  png ${icons_colours} ${icons_out} ${icons_fixtures}/unknown_shape.txt)
icons_rejects(foreign_colour
  "foreign_colour\\.txt:3:12: error: 'z' is not in the colour table"
  png ${icons_colours} ${icons_out} ${icons_fixtures}/foreign_colour.txt)
icons_rejects(short_row
  "short_row\\.txt:4:16: error: pixel rows are 16 characters wide, this one has 15"
  png ${icons_colours} ${icons_out} ${icons_fixtures}/short_row.txt)
icons_rejects(missing_rows
  "missing_rows\\.txt:5:1: error: the file ends after 2 of 16 pixel rows"
  ico ${icons_colours} ${icons_fixtures}/missing_rows.txt ${icons_out}/a.ico)
icons_rejects(no_size
  "no_size\\.txt:2:1: error: the drawing starts with \"size N\""
  table ${icons_colours} ${icons_fixtures}/no_size.txt ${icons_out}/a.cpp)
icons_rejects(bad_number
  "bad_number\\.txt:2:8: error: expected a number, found \"8x\""
  png ${icons_colours} ${icons_out} ${icons_fixtures}/bad_number.txt)
icons_rejects(colours_bad_hex
  "colours_bad_hex\\.txt:2:3: error: expected the colour as #rrggbb"
  png ${icons_fixtures}/colours_bad_hex.txt ${icons_out} ${PROJECT_SOURCE_DIR}/assets/icon/icon-16.txt)
icons_rejects(colours_twice
  "colours_twice\\.txt:2:1: error: 'k' is named twice"
  png ${icons_fixtures}/colours_twice.txt ${icons_out} ${PROJECT_SOURCE_DIR}/assets/icon/icon-16.txt)
