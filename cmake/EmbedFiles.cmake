# Run by terrix_embed_files: writes SOURCE and HEADER, which hold the bytes of FILES (their
# paths separated by |) and NAME, an array of spans over them in the order given.
string(REPLACE "|" ";" files "${FILES}")
list(LENGTH files count)
set(arrays "")
set(spans "")
set(names "")
set(index 0)
# Twelve bytes to a line of the generated source.
set(line "")
foreach(n RANGE 1 12)
  string(APPEND line "0x[0-9a-f][0-9a-f],")
endforeach()
foreach(file IN LISTS files)
  get_filename_component(shown "${file}" NAME)
  string(APPEND names " ${shown}")
  file(READ "${file}" hex HEX)
  if(hex STREQUAL "")
    string(APPEND spans "    std::span<const std::uint8_t>(),\n")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "// ${shown}\nconstexpr std::uint8_t kFile${index}[] = {\n    ${bytes}\n};\n")
    string(APPEND spans "    std::span<const std::uint8_t>(kFile${index}),\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${HEADER}" "// Made by terrix_embed_files from${names}; not to be edited.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace terrix::embedded {

extern const std::array<std::span<const std::uint8_t>, ${count}> ${NAME};

}  // namespace terrix::embedded
")

file(WRITE "${SOURCE}" "// Made by terrix_embed_files from${names}; not to be edited.
#include \"embedded/${NAME}.h\"

namespace terrix::embedded {
namespace {

${arrays}
}  // namespace

const std::array<std::span<const std::uint8_t>, ${count}> ${NAME} = {
${spans}};

}  // namespace terrix::embedded
")
