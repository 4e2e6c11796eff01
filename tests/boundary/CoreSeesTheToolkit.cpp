// Must not compile: the core is built without the toolkit's headers.
#include <QWidget>
