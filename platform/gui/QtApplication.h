#pragma once
// The toolkit's application object, made the one way the program and its
// tests make it.

#include <memory>

class QApplication;

namespace platform {

// Makes the Qt application. On Linux Qt sets every category of the C
// library's locale from the environment while it makes the object; the
// numbers the program gives the C library (header files, dialog data
// exchange, the grid's cells, printf-style texts) are read and written with
// a point and no grouping whatever the user's language, so the numeric
// category is put back to "C" here. The other categories keep the user's:
// text conversion and input methods go by LC_CTYPE.
std::unique_ptr<QApplication> makeQtApplication(int& argc, char** argv);

} // namespace platform
