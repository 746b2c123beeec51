# rovuruva-capture's command line: what it refuses, in its own words.
foreach(case
    "shot_without_file|--shot,end:|--shot takes N:FILE.png or end:FILE.png"
    "shot_without_retrace|--shot,page.png|--shot takes N:FILE.png or end:FILE.png"
    "shot_with_bad_retrace|--shot,later:page.png|--shot takes N:FILE.png or end:FILE.png")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  string(REPLACE "," ";" arguments "${arguments}")
  add_test(NAME capture_rejects_${name} COMMAND rovuruva-capture ${arguments})
  set_tests_properties(capture_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${message}")
endforeach()
