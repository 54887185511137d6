#pragma once

// Qt 5 making the widgets of the opening benchmarks' dialog: a QDialog of 25 checkboxes, 25 rows of
// two labels (the second at least ten average characters wide, as a display text of 10 characters
// is) and a column of OK and Cancel, then adjustSize and grab, on the offscreen platform with the
// system's fonts.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qt_dialog {

constexpr int rows = 50;

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_qt_peer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline int qt_open_dialog() {
    QDialog dialog;
    dialog.setWindowTitle("Rows");
    auto* top = new QHBoxLayout(&dialog);
    auto* column = new QVBoxLayout;
    top->addLayout(column);
    for (int i = 0; i != rows; ++i) {
        if (i % 2 == 0) {
            auto* box = new QCheckBox(QString("Row %1").arg(i));
            box->setChecked(true);
            column->addWidget(box);
        } else {
            auto* pair = new QHBoxLayout;
            pair->addWidget(new QLabel(QString("Row %1").arg(i)));
            auto* text = new QLabel(QString("row %1").arg(i));
            text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 10);
            pair->addWidget(text);
            column->addLayout(pair);
        }
    }
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(new QPushButton("Cancel"));
    buttons->addStretch();
    top->addLayout(buttons);
    dialog.adjustSize();
    const QPixmap picture = dialog.grab();
    return picture.width();
}

} // namespace qt_dialog
