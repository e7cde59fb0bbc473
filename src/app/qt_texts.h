#pragma once
#include <QString>

class QCoreApplication;

namespace QtTexts {
// Qt's own texts (the buttons and labels of its built-in dialogs) in Persian, from the
// translations installed with Qt; false when none of them could be read.
bool installPersian(QCoreApplication *application);
} // namespace QtTexts
