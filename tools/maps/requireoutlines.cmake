# cmake -DFILE=<outlines source> -DMESSAGE=<text> -P requireoutlines.cmake
# Stops the build of the default maps with the message when their source is not there.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${MESSAGE}")
endif()
