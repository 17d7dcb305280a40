# The fuzz targets, each with the libraries it links (the one it exercises
# first, others after a +): fuzz/NAME.cpp, with its seed corpus in fuzz/corpus/NAME and the inputs of its findings in
# fuzz/regressions/NAME. Read by the fuzz build and by the test suite, which
# replays every kept input.
set(KARTOVIA_FUZZ_TARGETS
  report_fuzzer:report
  dos_text_read_fuzzer:platform
  dos_path_fuzzer:platform
  console_fuzzer:console
  pick_list_fuzzer:console
)
