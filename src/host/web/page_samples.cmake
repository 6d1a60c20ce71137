# Copies the sample pictures into the page's samples/ folder and lists
# their names and sizes in samples.json, which the page lists the PC's
# samples folder by, fetching a file when the PC opens it: `cmake
# -DSAMPLES=DIR -DPAGE=DIR -P page_samples.cmake`. Files still being written
# (*.part) are left out.
file(REMOVE_RECURSE ${PAGE}/samples)
file(MAKE_DIRECTORY ${PAGE}/samples)
file(GLOB names RELATIVE ${SAMPLES} ${SAMPLES}/*)
list(FILTER names EXCLUDE REGEX "\\.part$")
list(SORT names)
set(json "")
foreach(name IN LISTS names)
  file(COPY ${SAMPLES}/${name} DESTINATION ${PAGE}/samples)
  file(SIZE ${SAMPLES}/${name} size)
  string(APPEND json "${separator}\n  {\"name\": \"${name}\", \"size\": ${size}}")
  set(separator ",")
endforeach()
file(WRITE ${PAGE}/samples.json "[${json}\n]\n")
