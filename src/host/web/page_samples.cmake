# Copies the sample pictures into the page's samples/ folder and lists
# their names in samples.json, which the page fetches them by when the PC
# first reads its samples folder: `cmake -DSAMPLES=DIR -DPAGE=DIR -P
# page_samples.cmake`. Files still being written (*.part) are left out.
file(REMOVE_RECURSE ${PAGE}/samples)
file(MAKE_DIRECTORY ${PAGE}/samples)
file(GLOB names RELATIVE ${SAMPLES} ${SAMPLES}/*)
list(FILTER names EXCLUDE REGEX "\\.part$")
list(SORT names)
set(json "")
foreach(name IN LISTS names)
  file(COPY ${SAMPLES}/${name} DESTINATION ${PAGE}/samples)
  string(APPEND json "${separator}\"${name}\"")
  set(separator ", ")
endforeach()
file(WRITE ${PAGE}/samples.json "[${json}]\n")
