# Writes OUTPUT: one constexpr byte array per file of INPUTS, named k<file name without extension>.
# Run with: cmake -DOUTPUT=... -DINPUTS="a;b" -P EmbedFiles.cmake
set(text "// Generated from the image files of res/ by EmbedFiles.cmake; do not edit.\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${name}" name)
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "constexpr unsigned char k${name}[] = {${bytes}};\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
