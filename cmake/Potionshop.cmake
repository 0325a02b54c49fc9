# Shared build settings and the helpers every folder uses.

add_library(potionshop_options INTERFACE)
target_compile_options(potionshop_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_compile_definitions(potionshop_options INTERFACE
  POTIONSHOP_VERSION="${PROJECT_VERSION}"
  POTIONSHOP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  $<$<CONFIG:Debug>:POTIONSHOP_DEBUG_BUILD=1>)
target_include_directories(potionshop_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Src)

if(POTIONSHOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Every test program carries all the libraries whole (see potionshop_link_all); linked without
  # position-independent relocations and with compressed debug sections, each is under half the size.
  add_link_options(-no-pie -Wl,--compress-debug-sections=zlib)
endif()

if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
endif()

find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)

# Every library whose types register themselves by name; executables link them whole so that
# no registration is dropped by the linker.
set_property(GLOBAL PROPERTY POTIONSHOP_REGISTERING_LIBS "")

# Platform variants of a source file: Name.Web.cpp takes the place of Name.cpp in the browser build
# and is left out of every other build; Name.Desktop.cpp is built everywhere but in the browser.
function(potionshop_platform_sources out)
  set(kept "")
  foreach(source ${ARGN})
    if(source MATCHES "\\.Web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept ${source})
      endif()
    elseif(source MATCHES "\\.Desktop\\.cpp$")
      if(NOT EMSCRIPTEN)
        list(APPEND kept ${source})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" ".Web.cpp" variant ${source})
      if(NOT (EMSCRIPTEN AND EXISTS ${variant}))
        list(APPEND kept ${source})
      endif()
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# engine_library(NAME [DEPS ...]): Engine/<NAME>/*.cpp as the library engine_<name>.
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  potionshop_platform_sources(sources ${sources})
  string(TOLOWER "engine_${name}" target)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC potionshop_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY POTIONSHOP_REGISTERING_LIBS ${target})
endfunction()

# game_library(NAME DIR [DEPS ...]): every .cpp under DIR as the library game_<name>.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  potionshop_platform_sources(sources ${sources})
  string(TOLOWER "game_${name}" target)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC potionshop_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY POTIONSHOP_REGISTERING_LIBS ${target})
endfunction()

# Links every registering library whole into an executable (called after all libraries exist).
# The program reads the packaged resources, so their index is brought up to date first.
function(potionshop_link_all target)
  get_property(libs GLOBAL PROPERTY POTIONSHOP_REGISTERING_LIBS)
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${libs} -Wl,--no-whole-archive ${libs})
  if(TARGET potionshop_resource_index)
    add_dependencies(${target} potionshop_resource_index)
  endif()
endfunction()

# potionshop_resource_index(ROOT): the target potionshop_resource_index, which keeps the index of
# the resources folder ROOT (ROOT/Resources.index, written by cmake/ResourceIndex.cmake) up to date.
# It runs at every build, since a file added or removed changes nothing a build could watch; the
# file is rewritten only when its text changes.
function(potionshop_resource_index root)
  add_custom_target(potionshop_resource_index ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${PROJECT_SOURCE_DIR}/cmake/ResourceIndex.cmake
    BYPRODUCTS ${root}/Resources.index
    COMMENT "Indexing the packaged resources"
    VERBATIM)
endfunction()
