# Fails when FILE is larger than LIMIT bytes; run as a test with
#   cmake -DFILE=<path> -DLIMIT=<bytes> -P check_file_size.cmake
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  math(EXPR over "${size} - ${LIMIT}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, ${over} over its budget of ${LIMIT}")
endif()
math(EXPR room "${LIMIT} - ${size}")
message(STATUS "${FILE} is ${size} bytes, ${room} under its budget of ${LIMIT}")
