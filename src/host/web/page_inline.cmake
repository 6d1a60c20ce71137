# Writes the page's index.html from its template with the style sheet and
# the page's code (bundled into one module) written into it, so that the
# browser has all it needs for the start-up screen but the program in one
# response: `cmake -DTEMPLATE=index.html -DSTYLE=page.css -DCODE=page.js
# -DOUT=DIR/index.html -P page_inline.cmake`.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${CODE} code)
# The code ends the script element at the first "</script" in it.
string(TOLOWER "${code}" lower_code)
string(FIND "${lower_code}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${CODE} holds \"</script\", which would end the page's script early")
endif()
foreach(placeholder "<link rel=\"stylesheet\" href=\"page.css\">"
    "<script type=\"module\" src=\"page.js\"></script>")
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks ${placeholder}")
  endif()
endforeach()
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>" page
  "${page}")
string(REPLACE "<script type=\"module\" src=\"page.js\"></script>"
  "<script type=\"module\">${code}</script>" page "${page}")
file(WRITE ${OUT} "${page}")
