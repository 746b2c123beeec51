# More damaged sources the build-time tools must turn away with the file and the place:
# modules the resource builder would otherwise pack into the executable, page texts with
# one fault each (made from the real pages.txt at configure time, so they follow it), and
# empty files, whose place is line 1.
set(damaged_dir ${CMAKE_CURRENT_BINARY_DIR}/damaged_sources)
file(MAKE_DIRECTORY ${damaged_dir})

# name | tool and arguments (';'-separated) | expected report
function(rejects name expected)
  add_test(NAME rejects_${name} COMMAND ${ARGN})
  set_tests_properties(rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()

set(module_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/modules)
foreach(case
    "no_gmfs_mark|at byte 71: no GMFS mark"
    "orders_past_end|at byte 65536: the order list of 18 entries runs past the end"
    "empty_pattern|at byte [0-9]+: pattern 0 has no rows"
    "cut_in_patterns|at byte [0-9]+: pattern 0 runs past the end"
    "cut_in_samples|at byte [0-9]+: the data of sample 16 runs past the end")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  rejects(module_${name} "${name}\\.gdm: error: ${expected}"
    rovuruva-resources ${module_fixtures}/${name}.gdm ${damaged_dir}/${name}.exe)
endforeach()

file(READ ${PROJECT_SOURCE_DIR}/assets/pages.txt pages_source)
function(damaged_pages name from to)
  string(REPLACE "${from}" "${to}" damaged "${pages_source}")
  file(WRITE ${damaged_dir}/${name}.txt "${damaged}")
endfunction()
damaged_pages(pages_lower_case "|HMM.|" "|Hmm.|")
damaged_pages(pages_too_wide "|HMM.|" "|HMM. HMM. HMM. HMM.|")
damaged_pages(pages_out_of_order "page  2  lines 1" "page  31  lines 1")
set(metrics ${PROJECT_SOURCE_DIR}/assets/font_metrics.txt)
rejects(pages_lower_case "pages_lower_case\\.txt:[0-9]+:3: error: character 0x6D is not in the font's alphabet"
  pages_tool ${damaged_dir}/pages_lower_case.txt ${metrics} ${damaged_dir}/a.cpp)
rejects(pages_too_wide "pages_too_wide\\.txt:[0-9]+:20: error: page 1 line 1 reaches column 338 with its shadow, right of 313"
  pages_tool ${damaged_dir}/pages_too_wide.txt ${metrics} ${damaged_dir}/b.cpp)
rejects(pages_out_of_order "pages_out_of_order\\.txt:[0-9]+:7: error: page 2 expected here"
  pages_tool ${damaged_dir}/pages_out_of_order.txt ${metrics} ${damaged_dir}/c.cpp)

# The font's metrics are read by one reader for every tool: the page compiler holds a short
# alphabet to the same rule as the font compiler.
file(READ ${metrics} metrics_source)
string(REGEX REPLACE "57 [0-9A-F]+ [0-9]+[^\n]*\n" "" metrics_short "${metrics_source}")
file(WRITE ${damaged_dir}/metrics_short.txt "${metrics_short}")
rejects(pages_metrics_short "metrics_short\\.txt:[0-9]+:1: error: the file ends after 56 of 57 glyphs"
  pages_tool ${PROJECT_SOURCE_DIR}/assets/pages.txt ${damaged_dir}/metrics_short.txt ${damaged_dir}/f.cpp)

file(WRITE ${damaged_dir}/empty.txt "")
rejects(pages_empty "empty\\.txt:1:1: error: 0 pages, not 30"
  pages_tool ${damaged_dir}/empty.txt ${metrics} ${damaged_dir}/d.cpp)
rejects(credits_empty "empty\\.txt:1:1: error: the section \\[text\\] is missing"
  crunch ${damaged_dir}/empty.txt ${damaged_dir}/e.cpp)
