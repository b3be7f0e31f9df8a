# Writes OUTPUT, a C++ source holding the bytes of each file in INPUTS (a list separated by
# "|") as constant data, for colors/builtin_templates.h. Run with cmake -P.
set(entries "")
set(arrays "")
string(REPLACE "|" ";" inputs "${INPUTS}")
list(SORT inputs)
set(k 0)
foreach(input IN LISTS inputs)
  get_filename_component(id "${input}" NAME_WLE)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr char TEMPLATE_${k}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${id}\", TEMPLATE_${k}, ${size}},\n")
  math(EXPR k "${k} + 1")
endforeach()
set(text "// Generated from colors/templates/*.template by colors/templates/embed.cmake.
#include \"colors/builtin_templates.h\"

namespace colors {

namespace {

${arrays}
constexpr EmbeddedTemplate LIST[] = {
${entries}};

}  // namespace

extern const std::span<const EmbeddedTemplate> EMBEDDED_TEMPLATES = LIST;

}  // namespace colors
")
# Written only when it changes, so an unchanged set of templates rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
