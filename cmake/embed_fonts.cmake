# Run as `cmake -DOUTPUT=file.cpp -DGZIP=gzip -DFILES=a;b;c -P embed_fonts.cmake`: writes the
# bytes of each packaged font file (a .gz one decompressed) into OUTPUT as the table that
# preview/packaged_fonts.h declares, each under its file name without the .gz.
set(arrays "")
set(rows "")
set(index 0)
foreach(path IN LISTS FILES)
  get_filename_component(name "${path}" NAME)
  if(name MATCHES "\\.gz$")
    string(REGEX REPLACE "\\.gz$" "" name "${name}")
    set(plain "${OUTPUT}.${index}.tmp")
    execute_process(COMMAND "${GZIP}" -dc "${path}" OUTPUT_FILE "${plain}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot decompress ${path}")
    endif()
    file(READ "${plain}" hex HEX)
    file(REMOVE "${plain}")
  else()
    file(READ "${path}" hex HEX)
  endif()
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char file${index}[${size}] = {\n${bytes}};\n")
  string(APPEND rows "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Written at build time from the packaged font files; not edited by hand.
#include \"preview/packaged_fonts.h\"

#include <array>

namespace zantor::preview {

namespace {

${arrays}
struct Row {
  std::string_view name;
  const unsigned char* bytes;
  std::size_t size;
};

const std::array<Row, ${index}> rows = {{
${rows}}};

}  // namespace

std::string_view packagedFont(std::string_view name) {
  for (const Row& row : rows) {
    if (row.name == name) return {reinterpret_cast<const char*>(row.bytes), row.size};
  }
  return {};
}

}  // namespace zantor::preview
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
