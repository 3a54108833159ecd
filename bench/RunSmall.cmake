# Runs one benchmark at its small size (ctest -L bench): it fails when the
# program fails, when it printed no check of its results ("check: <what>:
# ok", bench/BenchSize.h) or when one of them failed.
#   cmake -DPROGRAM=<path> -P RunSmall.cmake
set(ENV{TAV_BENCH_SIZE} small)
execute_process(COMMAND "${PROGRAM}" --small
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}:\n${err}")
endif()
if(out MATCHES "check: [^\n]*: FAILED")
  message(FATAL_ERROR "${PROGRAM}: a check of its results failed:\n${err}")
endif()
if(NOT out MATCHES "check: [^\n]*: ok")
  message(FATAL_ERROR "${PROGRAM} checked none of its results:\n${err}")
endif()
