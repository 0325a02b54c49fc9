# The browser build: Debian's emscripten (emcmake) with the libraries Tools/web/build-deps.sh built
# into POTIONSHOP_WEB_PREFIX. Every setting the toolchain needs is here, each with why; the gaps of
# its C++ library are bridged in Engine/Core/Portability.h.
set(POTIONSHOP_WEB_PREFIX "" CACHE PATH "The prefix of the browser build's libraries (Tools/web/build-deps.sh)")
if(NOT POTIONSHOP_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DPOTIONSHOP_WEB_PREFIX=<prefix of Tools/web/build-deps.sh>")
endif()
# Find packages in the prefix only: never the desktop's libraries in /usr.
list(PREPEND CMAKE_FIND_ROOT_PATH ${POTIONSHOP_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${POTIONSHOP_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${POTIONSHOP_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The libraries are static here, and SDL's add-on libraries name their static targets
# "<name>::<name>-static"; the engine links the names the desktop's shared libraries have.
find_package(SDL2 CONFIG REQUIRED)
foreach(library SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${library} CONFIG REQUIRED)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    target_link_libraries(${library}::${library} INTERFACE ${library}::${library}-static)
  endif()
endforeach()

# The engine throws and catches (load errors): emscripten turns exceptions off unless asked, at
# compiling and at linking.
add_compile_options(-fexceptions)
# JavaScript inside EM_ASM names the C++ arguments $0, $1...: not a mistake there (after the
# project's -Wpedantic, which would turn it back on).
target_compile_options(potionshop_options INTERFACE -Wno-dollar-in-identifier-extension)
# The coroutines come from <experimental/coroutine> on purpose (Engine/Core/Portability.h).
target_compile_options(potionshop_options INTERFACE -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Links the game as the page: index.html (the page), index.js, index.wasm and index.data (the packaged
# resources and scenes, preloaded before main runs) in POTIONSHOP_WEB_OUTPUT.
function(potionshop_web_program target)
  set(web ${PROJECT_SOURCE_DIR}/Tools/web)
  # clang 14 crashes compiling one coroutine (KPBehaviour::DelayedCall) at -O2; -O1 compiles it.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/Src/Framework/KPBehaviour.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/Src
    PROPERTIES COMPILE_OPTIONS "-O1")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
  if(POTIONSHOP_WEB_OUTPUT)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${POTIONSHOP_WEB_OUTPUT})
  endif()
  target_link_options(${target} PRIVATE
    # WebGL 2 is the OpenGL ES 3.0 the renderer speaks.
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    # HTTP through the browser (Engine/Net), the save store on IndexedDB (Tools/web/pre.js).
    -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
    # SDL2's emscripten code calls htons/ntohs and dynCall from JavaScript, and its audio resumes
    # the audio context at the first press with autoResumeAudioContext; nothing keeps them
    # otherwise, so the link must be told. The JavaScript names start with "$", which CMake's
    # quoting for the build tool turns into shell variables: they are read from a file.
    "-sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_malloc,_free"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json"
    # The end-to-end test reads the game's files (the state dump) through FS.
    "-sEXPORTED_RUNTIME_METHODS=FS"
    # Debian's emscripten cannot minify the page (its html-minifier is not packaged).
    -sMINIFY_HTML=0
    # SHELL: keeps each option with its value (CMake would merge the repeated option words).
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Src/Resources@/game/Resources"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Src/Scenes@/game/Scenes"
    # Local secrets are never packaged into a page anyone can download.
    "SHELL:--exclude-file *Secrets*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js ${web}/library-functions.json)
  # The packed files are read at linking: a changed resource, scene or resource index (which
  # potionshop_link_all brings up to date before) links the page again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Src/Resources/* ${PROJECT_SOURCE_DIR}/Src/Scenes/*)
  list(FILTER packed EXCLUDE REGEX "Secrets|/Resources\\.index")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed} ${PROJECT_SOURCE_DIR}/Src/Resources/Resources.index)
endfunction()
