# Runs one benchmark at its small size (ctest -L bench): it fails when the
# program fails or prints no figure.
#   cmake -DPROGRAM=<path> -P RunSmall.cmake
set(ENV{TAV_BENCH_SIZE} small)
execute_process(COMMAND "${PROGRAM}" --small
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}:\n${err}")
endif()
# A figure: a number followed by a unit or a rate.
if(NOT out MATCHES "[0-9]+(\\.[0-9]+)? *(ns|us|ms|s|%|/s|x|rows)")
  message(FATAL_ERROR "${PROGRAM} printed no figure:\n${err}")
endif()
