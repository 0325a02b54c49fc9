# Writes the index of the packaged resources: `cmake -DROOT=<resources folder> -P ResourceIndex.cmake`.
# The game lists its resource folders from this file (Engine/Data/ResourceIndex.h), because an
# Android package's assets can be opened by name but not listed. It holds a header line, then every
# file under ROOT, relative to it, one per line, sorted. Left out: the index itself, hidden files
# and folders (packaging drops them) and local secrets (never packaged, see cmake/Web.cmake).
# The file is only rewritten when its text changes, so that what depends on it is not rebuilt.
if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ResourceIndex.cmake: ROOT must name the resources folder (given: \"${ROOT}\")")
endif()
set(name "Resources.index")
set(index "${ROOT}/${name}")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
list(SORT files)
set(text "potionshop resource index 1\n")
foreach(file IN LISTS files)
  if(file MATCHES "^${name}" OR file MATCHES "(^|/)\\." OR file MATCHES "Secrets")
    continue()
  endif()
  if(file MATCHES "[\n\r\\\\]")
    message(FATAL_ERROR "${ROOT}/${file}: a resource file name may not hold a line break or a backslash")
  endif()
  string(APPEND text "${file}\n")
endforeach()

set(old "")
if(EXISTS "${index}")
  file(READ "${index}" old)
endif()
if(NOT old STREQUAL text)
  # Written beside it, then renamed: a reader (or another build writing the same text) never sees
  # half a file.
  string(RANDOM LENGTH 12 suffix)
  file(WRITE "${index}.${suffix}" "${text}")
  file(RENAME "${index}.${suffix}" "${index}")
endif()
