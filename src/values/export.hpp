#pragma once

// QMK_EXPORT marks a class or function of the library's exported interface. The library is built
// with hidden default visibility, so whatever a public header declares without it stays internal.
#define QMK_EXPORT __attribute__((visibility("default")))
