# Writes the page (PAGE_IN to PAGE_OUT) with the sizes of the files it downloads from DIR filled in, so its
# progress counts every byte even from a server that compresses them:
#     cmake -DPAGE_IN=... -DPAGE_OUT=... -DDIR=... -P WebPageSizes.cmake
set(sizes "")
foreach(name tarnfield.js tarnfield.wasm tarnfield.data)
  file(SIZE ${DIR}/${name} size)
  if(sizes)
    string(APPEND sizes ", ")
  endif()
  string(APPEND sizes "'${name}': ${size}")
endforeach()
file(READ ${PAGE_IN} page)
string(FIND "${page}" "{/*sizes*/}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE_IN} has no {/*sizes*/} for the files' sizes")
endif()
string(REPLACE "{/*sizes*/}" "{ ${sizes} }" page "${page}")
file(WRITE ${PAGE_OUT} "${page}")
