# The fuzz targets, each with the libraries it links (the one it exercises
# first, others after a +): fuzz/NAME.cpp, with its seed corpus in
# fuzz/corpus/NAME and the inputs of its findings in fuzz/regressions/NAME.
# The fuzz build and the test suite, which replays every kept input, both
# walk the list with kartovia_fuzz_targets; fuzz/run-fuzzers reads the names
# the fuzz build writes out.
set(KARTOVIA_FUZZ_TARGETS
  report_fuzzer:report
  dos_text_read_fuzzer:platform
  dos_path_fuzzer:platform
  console_fuzzer:console
  pick_list_fuzzer:console
  key_decoder_fuzzer:terminal
)

# kartovia_fuzz_targets(FUNCTION): calls FUNCTION(NAME LIBRARY...) for each
# target, in the order of the list.
function(kartovia_fuzz_targets function)
  foreach(entry ${KARTOVIA_FUZZ_TARGETS})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 name)
    list(GET parts 1 libraries)
    string(REPLACE "+" ";" libraries ${libraries})
    cmake_language(CALL ${function} ${name} ${libraries})
  endforeach()
endfunction()
