/*
 * Makes the Qt application and puts the C library's number formatting back to "C" afterwards.
 */
#include "QtApplication.h"

#include <QApplication>

#include <clocale>

namespace platform {

std::unique_ptr<QApplication> makeQtApplication(int& argc, char** argv) {
    auto application = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return application;
}

} // namespace platform
