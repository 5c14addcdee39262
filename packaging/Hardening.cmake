# The hardening Debian builds its own packages with: checked string and memory functions and
# read-only relocations resolved at start. Optimised builds only, since the checks need the
# optimiser; sanitizer and debug builds stay as they are.
set(rotanik_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options("$<${rotanik_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options("$<${rotanik_optimised}:LINKER:-z,relro,-z,now>")
