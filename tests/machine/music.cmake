# The music tests read the built module and executable, and ask libxmp about the module too.
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
target_link_libraries(rovuruva_tests PRIVATE PkgConfig::XMP)
add_dependencies(rovuruva_tests resource_file)

# The module writer stops at the first damage in a song source and names its place.
set(gdm_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/gdm)
function(gdm_rejects name expected)
  add_test(NAME gdm_rejects_${name}
    COMMAND rovuruva-gdm ${gdm_fixtures}/${name}.txt ${PROJECT_SOURCE_DIR}/assets/music/samples.txt
            ${CMAKE_CURRENT_BINARY_DIR}/rejected_${name}.gdm)
  set_tests_properties(gdm_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()
gdm_rejects(bad_note "bad_note.txt:9:6: error: unknown note")
gdm_rejects(undefined_sample "undefined_sample.txt:9:10: error: sample 17 is not defined")
gdm_rejects(position_jump "position_jump.txt:9:16: error: the song keeps its order")
gdm_rejects(loud_volume "loud_volume.txt:9:13: error: volume must be 0 to 64")
gdm_rejects(short_pattern "short_pattern.txt:8:1: error: pattern has 2 rows, not 64")
gdm_rejects(row_out_of_order "row_out_of_order.txt:10:1: error: expected row 1, found 02")
gdm_rejects(missing_channel "missing_channel.txt:9:[0-9]+: error: expected '[|]' before channel 4")
gdm_rejects(order_past_patterns "order_past_patterns.txt: error: order names pattern 3")
