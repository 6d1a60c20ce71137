# Writes the page's index.html from its template with the early start
# (start.js), the style sheet and the page's code (bundled into one module)
# written into it, so that the browser has all it needs for the start-up
# screen but the program in one response: `cmake -DTEMPLATE=index.html
# -DSTART=start.js -DSTYLE=page.css -DCODE=page.js -DOUT=DIR/index.html -P
# page_inline.cmake`.
file(READ ${TEMPLATE} page)
file(READ ${START} start)
file(READ ${STYLE} style)
file(READ ${CODE} code)
# Each placeholder of the template, and what takes its place.
set(start_tag "<script src=\"start.js\"></script>")
set(style_tag "<link rel=\"stylesheet\" href=\"page.css\">")
set(code_tag "<script type=\"module\" src=\"page.js\"></script>")
# A script ends its element at the first "</script" in it.
foreach(script start code)
  string(TOLOWER "${${script}}" lower_text)
  string(FIND "${lower_text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "the page's ${script} script holds \"</script\", which would end it early")
  endif()
endforeach()
foreach(placeholder start_tag style_tag code_tag)
  string(FIND "${page}" "${${placeholder}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks ${${placeholder}}")
  endif()
endforeach()
string(REPLACE "${start_tag}" "<script>\n${start}</script>" page "${page}")
string(REPLACE "${style_tag}" "<style>\n${style}</style>" page "${page}")
string(REPLACE "${code_tag}" "<script type=\"module\">${code}</script>" page "${page}")
file(WRITE ${OUT} "${page}")
