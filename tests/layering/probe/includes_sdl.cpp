// Breaks the rule on purpose: the build must refuse it (see ../CMakeLists.txt).
#include <SDL2/SDL.h>
