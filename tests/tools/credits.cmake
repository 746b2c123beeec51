# The crunch tool must refuse a damaged credits source and say where the fault is; the unit
# tests reach its encoder directly.
target_link_libraries(rovuruva_tests PRIVATE rovuruva_crunch_encoder)

set(credits_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/credits)
foreach(case
    "bad_character|bad_character.txt:4:8: error: the character U\\+00E3 has no code page 437 code"
    "long_row|long_row.txt:4:83: error: the row is longer than 79 columns"
    "row_22|row_22.txt:4:1: error: row 22 is outside rows 1-21"
    "colour_range|colour_range.txt:7:6: error: background colour code U\\+0038 is out of range"
    "map_mismatch|map_mismatch.txt:5:1: error: the colour map row has 5 cells, its text row 6")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  add_test(NAME crunch_rejects_${name}
    COMMAND crunch ${credits_fixtures}/${name}.txt ${CMAKE_CURRENT_BINARY_DIR}/crunch_${name}.cpp)
  set_tests_properties(crunch_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
