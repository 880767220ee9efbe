// Breaks the rule on purpose: the build must refuse it (see ../CMakeLists.txt).
#include <box2d/box2d.h>
