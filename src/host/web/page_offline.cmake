# Writes the page's service worker from its template: the page's files, the
# samples too, for it to cache when installed, and the build's version, a
# hash of every file of the page, so that a new build replaces the cached
# one: `cmake -DTEMPLATE=service_worker.js -DPAGE=DIR -P page_offline.cmake`.
# The worker is written again only when it changes.
set(worker ${PAGE}/service_worker.js)
file(GLOB_RECURSE files RELATIVE ${PAGE} ${PAGE}/*)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$|^service_worker\\.js$")
list(SORT files)
set(hashes "")
set(page_files "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND page_files ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
set(PAGE_FILES "${page_files}")
configure_file(${TEMPLATE} ${worker} @ONLY)
