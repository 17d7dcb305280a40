# cmake -DINPUT_DIRECTORY=dir -DNAME=file -DVARIABLE=name -DOUTPUT=file.cpp -P
# KartoviaEmbedBytes.cmake: writes a C++ source that holds the bytes of the
# file NAME found anywhere under INPUT_DIRECTORY (tic puts an entry in a
# folder named by its first letter, or by its code where names cannot differ
# by case) as the array VARIABLE, and its size as VARIABLE_SIZE.
file(GLOB_RECURSE found LIST_DIRECTORIES false "${INPUT_DIRECTORY}/*/${NAME}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ${NAME} under ${INPUT_DIRECTORY}, found ${count}")
endif()
file(READ "${found}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${found} is empty")
endif()
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Made at build time from ${NAME}; not to be edited.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char ${VARIABLE}[];\n"
  "extern const std::size_t ${VARIABLE}_SIZE;\n"
  "const unsigned char ${VARIABLE}[] = {\n    ${bytes}\n};\n"
  "const std::size_t ${VARIABLE}_SIZE = sizeof ${VARIABLE};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
