# The hardening Debian builds its own packages with: checked string and memory functions and
# read-only relocations resolved at start. Optimised builds only, since the checks need the
# optimiser; sanitizer and debug builds stay as they are.
#
# These are ELF options. A Windows program gets its counterparts, ASLR with high entropy and a
# non-executable stack and heap, from the MinGW linker's defaults; MinGW's checked functions would
# need libssp beside the program.
if(WIN32)
  return()
endif()
set(rotanik_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options("$<${rotanik_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options("$<${rotanik_optimised}:LINKER:-z,relro,-z,now>")
