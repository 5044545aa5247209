# Writes a C++ source that holds the bytes of a file as a constant array, so
# that a program carries the file inside itself. Run as a script:
#
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DSYMBOL=<name> -P VxEmbedFile.cmake
#
# The source defines `const unsigned char <name>[]` with the bytes and
# `const unsigned int <name>Length` with their number; both have external
# linkage.

foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VxEmbedFile.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "VxEmbedFile.cmake: ${INPUT} does not exist")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
if(length EQUAL 0)
  message(FATAL_ERROR "VxEmbedFile.cmake: ${INPUT} is empty")
endif()

# Sixteen bytes a line: break the hex text every 32 digits, then turn each
# pair of digits into one element.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
       "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "\n$" "" bytes "${bytes}")
string(REPLACE "\n" "\n    " bytes "${bytes}")

get_filename_component(input_name "${INPUT}" NAME)
set(text "// Generated from ${input_name} by cmake/VxEmbedFile.cmake; do not edit.

extern const unsigned char ${SYMBOL}[];
extern const unsigned int ${SYMBOL}Length;

const unsigned char ${SYMBOL}[] = {
    ${bytes}
};
const unsigned int ${SYMBOL}Length = ${length};
")

file(WRITE "${OUTPUT}" "${text}")
