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

find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)

# Every library whose types register themselves by name; executables link them whole so that
# no registration is dropped by the linker.
set_property(GLOBAL PROPERTY POTIONSHOP_REGISTERING_LIBS "")

# engine_library(NAME [DEPS ...]): Engine/<NAME>/*.cpp as the library engine_<name>.
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(TOLOWER "engine_${name}" target)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC potionshop_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY POTIONSHOP_REGISTERING_LIBS ${target})
endfunction()

# game_library(NAME DIR [DEPS ...]): every .cpp under DIR as the library game_<name>.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(TOLOWER "game_${name}" target)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC potionshop_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY POTIONSHOP_REGISTERING_LIBS ${target})
endfunction()

# Links every registering library whole into an executable (called after all libraries exist).
function(potionshop_link_all target)
  get_property(libs GLOBAL PROPERTY POTIONSHOP_REGISTERING_LIBS)
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${libs} -Wl,--no-whole-archive ${libs})
endfunction()
