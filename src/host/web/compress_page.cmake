# Writes FILE.gz beside every file of the page, for its server to send to
# browsers that take gzip: `cmake
# -DGZIP=gzip -DPAGE=DIR -P compress_page.cmake`. Each is made again only
# when its file is newer.
file(GLOB_RECURSE files ${PAGE}/*)
list(FILTER files EXCLUDE REGEX "\\.gz$")
foreach(file IN LISTS files)
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
