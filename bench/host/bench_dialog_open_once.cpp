// Opening the benchmarks' 50-row dialog once, in a process that links the shared library and
// nothing to measure with: the cold run, timed as a whole process from outside (against
// bench_qt_open_once). `bench_dialog_open_once fixed` opens it with fixed font metrics instead of
// the system's fonts.

#include <cstring>
#include <iostream>

#include "dialog_scripts.hpp"
#include "hosting/ModuleInfo.hpp"

int main(int argc, char** argv) {
    const bool fixed = argc == 2 && std::strcmp(argv[1], "fixed") == 0;
    if (argc > 2 || (argc == 2 && !fixed)) {
        std::cerr << "usage: bench_dialog_open_once [fixed]\n";
        return 64;
    }
    dialog_scripts::environment_t environment(!fixed);
    qirmirtkiv::ModuleInfo::Get().Initialize();
    const int width = dialog_scripts::open_dialog(environment, dialog_scripts::sheet_text(50),
                                                  dialog_scripts::layout_text(50, true));
    return width > 0 ? 0 : 1;
}
