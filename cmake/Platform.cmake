# Where the systems differ, the sources have a file per system behind one header:
# <Name>Posix.cpp for Linux and <Name>Windows.cpp for Windows (their tests <Name>PosixTest.cpp and
# <Name>WindowsTest.cpp). Every target that holds such files takes its system's through
# rotanik_system_files, the one place that knows which system is built for.
if(WIN32)
  set(ROTANIK_SYSTEM Windows)
  set(ROTANIK_OTHER_SYSTEM Posix)
else()
  set(ROTANIK_SYSTEM Posix)
  set(ROTANIK_OTHER_SYSTEM Windows)
endif()

# Leaves in the list variable the files of this build's system, and every file that belongs to no
# system in particular.
#   file(GLOB sources ...)
#   rotanik_system_files(sources)
function(rotanik_system_files list_var)
  set(files ${${list_var}})
  list(FILTER files EXCLUDE REGEX "${ROTANIK_OTHER_SYSTEM}(Test)?\\.cpp$")
  set(${list_var} ${files} PARENT_SCOPE)
endfunction()
