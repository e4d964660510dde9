# cmake -DFILE=<outlines source> -DMESSAGE=<text> -P requireoutlines.cmake
# Stops the build of the default maps or met-data base with the message when the outlines they are
# made with are not there.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${MESSAGE}")
endif()
