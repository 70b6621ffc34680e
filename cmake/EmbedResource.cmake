# Writes a C++ source that holds the bytes of INPUT and registers them as the
# resource TYPE/ID at start-up. Run by dravo_embed_resources at build time.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Keep lines short enough for compilers and editors.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0")
endif()
# The source names only the file, not the folder, so that two clones compile
# the same text and share the compiler cache.
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new" "// Generated from ${input_name}; do not edit.
#include \"Resources.h\"

#include <cstddef>
#include <span>

namespace {

alignas(16) const unsigned char kBytes[] = {
    ${bytes}
};

const bool kRegistered = [] {
    platform::registerResourceBlob(${TYPE}, ${ID},
        std::as_bytes(std::span<const unsigned char>(kBytes, ${size})));
    return true;
}();

} // namespace
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
