# Writes OUTPUT, a C++ source that defines the resource RESOURCE_NAME (object SYMBOL) holding
# the bytes of INPUT. Run as `cmake -DINPUT=... -DOUTPUT=... -DRESOURCE_NAME=... -DSYMBOL=... -P`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# Sixteen bytes to a line; a trailing zero keeps the array non-empty for an empty file.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include \"services/Resources.h\"

namespace {
const unsigned char Bytes[] = {
    ${bytes}0x00};
}  // namespace

extern const TResource ${SYMBOL}{\"${RESOURCE_NAME}\", Bytes, ${size}};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
