#pragma once

// QMK_EXPORT marks a class or function of the library's exported interface, and QMK_NO_EXPORT a
// member or nested class of an exported class that stays internal (an implementation class). The
// library is built with hidden default visibility, so whatever a header declares without QMK_EXPORT
// stays internal. Both macros come from the header that CMake generates for the compiler the library
// is built with (GenerateExportHeader), installed beside the public headers.
#include <qmk_export.hpp>
