# cmake -DFILE=<package file> -DMESSAGE=<text> -P requireoutlines.cmake
# Stops the build of the default maps or met-data base with the message when a package they are
# made with (outlines, gazetteer, airports) is not there.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${MESSAGE}")
endif()
