# The C++ core as core-build.txt describes it, for the CMake projects: the C++
# tests and sanitizers (CMakeLists.txt), the fuzzers (fuzz/) and the engine
# benchmark (bench/). The crate's build script reads the same file.
#
#   quarlo_core_library(NAME [LEVELS] [SOURCES extra.cpp...])
#
# makes the static library NAME from every source of the core's folders (and
# the extra ones), with the core's language standard and compiler flags.
# With LEVELS it also gets the core's optimisation levels, the cold sources
# their own, as in the crate's build: QUARLO_CORE_FLAGS and QUARLO_COLD_FLAGS
# (cache variables, defaults from core-build.txt) hold them, to try others.
# Without, the build type decides the level, as tests and sanitizers want.

get_filename_component(QUARLO_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(QUARLO_CORE_BUILD ${QUARLO_ROOT}/core-build.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUARLO_CORE_BUILD})

# Reads every entry into QUARLO_CORE_<KEY> (dashes as underscores, upper case),
# the values of repeated keys appended. A line it cannot read, a key it lacks,
# or a folder or file the description names that does not exist stops the
# configuration, naming the line, as the crate's build script does.
set(quarlo_required dirs std level cold-level max-unity-files source-overhead)
set(quarlo_keys ${quarlo_required} gnu-flag cold cost)
file(STRINGS ${QUARLO_CORE_BUILD} quarlo_lines)
set(quarlo_number 0)
foreach(line IN LISTS quarlo_lines)
  math(EXPR quarlo_number "${quarlo_number} + 1")
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  set(where "${QUARLO_CORE_BUILD}:${quarlo_number}")
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words key)
  if(NOT key IN_LIST quarlo_keys)
    message(FATAL_ERROR "${where}: cannot read the line: `${line}`")
  endif()
  if(key STREQUAL "dirs")
    foreach(dir IN LISTS words)
      if(NOT IS_DIRECTORY ${QUARLO_ROOT}/${dir})
        message(FATAL_ERROR "${where}: source folder `${dir}` does not exist: `${line}`")
      endif()
    endforeach()
  elseif(key STREQUAL "cold" OR key STREQUAL "cost")
    list(GET words 0 file)
    if(NOT EXISTS ${QUARLO_ROOT}/${file} OR IS_DIRECTORY ${QUARLO_ROOT}/${file})
      message(FATAL_ERROR "${where}: `${file}` does not exist: `${line}`")
    endif()
  endif()
  list(REMOVE_ITEM quarlo_required ${key})
  string(TOUPPER "${key}" key)
  string(REPLACE "-" "_" key "${key}")
  if(key STREQUAL "COST")
    continue()
  endif()
  list(APPEND QUARLO_CORE_${key} ${words})
endforeach()
foreach(key IN LISTS quarlo_required)
  message(FATAL_ERROR "${QUARLO_CORE_BUILD}: no `${key}` line; the build needs one")
endforeach()

string(REGEX REPLACE "^c\\+\\+" "" QUARLO_CORE_STD_NUMBER "${QUARLO_CORE_STD}")
set(quarlo_globs)
foreach(dir IN LISTS QUARLO_CORE_DIRS)
  list(APPEND quarlo_globs ${QUARLO_ROOT}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE QUARLO_CORE_SOURCES CONFIGURE_DEPENDS ${quarlo_globs})

list(JOIN QUARLO_CORE_GNU_FLAG " " quarlo_gnu_flags)
set(QUARLO_CORE_FLAGS "-O${QUARLO_CORE_LEVEL} -fPIC ${quarlo_gnu_flags}"
    CACHE STRING "Flags the core is built with (LEVELS builds)")
set(QUARLO_COLD_FLAGS "-O${QUARLO_CORE_COLD_LEVEL}"
    CACHE STRING "Flags added for the cold sources (LEVELS builds); empty: the core flags")

function(quarlo_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LEVELS" "" "SOURCES")
  add_library(${name} STATIC ${QUARLO_CORE_SOURCES} ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${QUARLO_ROOT})
  target_compile_features(${name} PUBLIC cxx_std_${QUARLO_CORE_STD_NUMBER})
  set_target_properties(${name} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${name} PRIVATE -Wall -Wextra ${QUARLO_CORE_GNU_FLAG})
  if(arg_LEVELS)
    separate_arguments(flags UNIX_COMMAND "${QUARLO_CORE_FLAGS}")
    separate_arguments(cold_flags UNIX_COMMAND "${QUARLO_COLD_FLAGS}")
    target_compile_options(${name} PRIVATE ${flags})
    foreach(source IN LISTS QUARLO_CORE_COLD)
      set_property(SOURCE ${QUARLO_ROOT}/${source} TARGET_DIRECTORY ${name}
                   APPEND PROPERTY COMPILE_OPTIONS ${cold_flags})
    endforeach()
  endif()
endfunction()
