// Qt 5 opening the benchmarks' dialog once, in a process of its own that links Qt only: the cold
// peer of bench_dialog_open_once.

#include "qt_dialog.hpp"

int main() {
    qt_dialog::application();
    return qt_dialog::qt_open_dialog() > 0 ? 0 : 1;
}
