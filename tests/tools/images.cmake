# The image compiler must turn away a damaged source and name the first offending pixel as
# file:row+1:x+1. The fixtures are the drawn art with one fault each (tools/drawart writes them).
set(images_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
set(images_strip ${PROJECT_SOURCE_DIR}/assets/strip.png)
set(images_picture ${PROJECT_SOURCE_DIR}/assets/picture.png)
# name | strip source | picture source | expected diagnostic
set(images_cases
  "strip_short|${images_fixtures}/strip_short.png|${images_picture}|strip_short.png: error: the image is 18 x 199, it must be 18 x 200"
  "strip_truecolour|${images_fixtures}/strip_truecolour.png|${images_picture}|strip_truecolour.png: error: not an indexed-colour PNG"
  "strip_foreign_colour|${images_fixtures}/strip_foreign_colour.png|${images_picture}|strip_foreign_colour.png:13:6: error: colour 20 is not a strip colour"
  "strip_seam_colour|${images_fixtures}/strip_seam_colour.png|${images_picture}|strip_seam_colour.png:41:18: error: colour 175 in the last column"
  "strip_second_seam_mark|${images_fixtures}/strip_second_seam_mark.png|${images_picture}|strip_second_seam_mark.png:200:18: error: a second pixel 173"
  "strip_no_seam_mark|${images_fixtures}/strip_no_seam_mark.png|${images_picture}|strip_no_seam_mark.png: error: the last column \\(x = 17\\) holds no pixel 173"
  "picture_short|${images_strip}|${images_fixtures}/picture_short.png|picture_short.png: error: the image is 121 x 183, it must be 121 x 184"
  "picture_foreign_colour|${images_strip}|${images_fixtures}/picture_foreign_colour.png|picture_foreign_colour.png:151:101: error: colour 70 is not a picture colour")
foreach(case ${images_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 strip)
  list(GET fields 2 picture)
  list(GET fields 3 expected)
  add_test(NAME images_rejects_${name}
           COMMAND images ${strip} ${picture} ${CMAKE_CURRENT_BINARY_DIR}/rejected_${name}.cpp)
  set_tests_properties(images_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
# The undamaged sources go through.
add_test(NAME images_accepts_the_sources
         COMMAND images ${images_strip} ${images_picture} ${CMAKE_CURRENT_BINARY_DIR}/accepted_image_tables.cpp)
