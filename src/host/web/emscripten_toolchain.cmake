# The toolchain of the preset "web": emscripten's own CMake toolchain file,
# wherever emscripten is installed. emcmake passes the one in its own
# folder; this finds that folder under $EMSCRIPTEN when it is set, else as
# emcc's real location (Debian's emcc is a link into /usr/share/emscripten).
if(DEFINED ENV{EMSCRIPTEN})
  set(emscripten_root $ENV{EMSCRIPTEN})
else()
  find_program(VELMOQ_EMCC emcc)
  if(NOT VELMOQ_EMCC)
    message(FATAL_ERROR "the web page is built with emscripten: apt-get install emscripten")
  endif()
  file(REAL_PATH ${VELMOQ_EMCC} emcc)
  get_filename_component(emscripten_root ${emcc} DIRECTORY)
endif()
set(emscripten_toolchain ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${emscripten_toolchain})
  message(FATAL_ERROR "no Emscripten.cmake in ${emscripten_root}: is emscripten installed whole?")
endif()
include(${emscripten_toolchain})
