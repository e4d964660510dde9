// OwlMain: the program's entry after the process start; runs the application object under a
// catch-all that reports any exception and ends with code 1.
#pragma once

int OwlMain(int argc, char* argv[]);
