# Writes FILE.br and FILE.gz beside every file of the page, for its server
# to send to browsers that take Brotli or gzip: `cmake -DBROTLI=brotli
# -DGZIP=gzip -DPAGE=DIR -P compress_page.cmake`. Each is made again only
# when its file is newer.
file(GLOB_RECURSE files ${PAGE}/*)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
foreach(file IN LISTS files)
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  if(NOT EXISTS ${file}.br OR ${file} IS_NEWER_THAN ${file}.br)
    # Dated now (-n), not as its file, which would count as newer again;
    # readable as the gzip copy is.
    execute_process(COMMAND ${BROTLI} -q 11 -n -k -f ${file} COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD ${file}.br PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
