# Writes the manual page to install (cmake -P, with INPUT, OUTPUT and
# VERSION set): INPUT with VERSION added to the footer of its title line, so
# that the version is written only in project().
file(READ ${INPUT} page)
string(REGEX REPLACE "^(\\.TH TOMRIX 1 [^ \n]+ )\"TOMRIX\"" "\\1\"TOMRIX ${VERSION}\"" versioned "${page}")
if(versioned STREQUAL page)
  message(FATAL_ERROR "${INPUT} does not begin with a title line .TH TOMRIX 1 DATE \"TOMRIX\" ...")
endif()
file(WRITE ${OUTPUT} "${versioned}")
