// Qt's own texts (the file dialog, the standard buttons, the line edit's menu) in Chinese, as
// the program's own texts are.
#pragma once
#include <QString>

class QCoreApplication;

// Installs Qt's Chinese translation on the application: the copy compiled into the program
// (":/qt-translations", the Windows build) or else the one in Qt's translations folder
// (Debian's qt6-translations-l10n). A missing or unreadable file is said on standard error and
// Qt's texts stay English. Returns the file that was loaded, or an empty text.
QString InstallQtTranslations(QCoreApplication& app);
