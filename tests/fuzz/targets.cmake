# The fuzz targets, named by their sources: NAME_fuzz.cpp, with its corpus
# in corpus/NAME. The fuzz build and the replays of the test build read
# this list, and scripts/fuzz the same files.
file(GLOB hostage_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
set(HOSTAGE_FUZZ_TARGETS)
foreach(source ${hostage_fuzz_sources})
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" target ${target})
  list(APPEND HOSTAGE_FUZZ_TARGETS ${target})
endforeach()
