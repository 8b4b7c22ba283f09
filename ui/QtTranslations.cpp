#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

QString InstallQtTranslations(QCoreApplication& app) {
#ifdef QUOVIX_QT_TRANSLATIONS_RESOURCE
  Q_INIT_RESOURCE(qt_translations);
#endif
  // qtbase holds the texts of the widgets the program uses; the program speaks Chinese on every
  // system, so the translation does not follow the system's locale.
  const QString name = QStringLiteral("qtbase_zh_CN");
  const QStringList folders{QStringLiteral(":/qt-translations"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  auto* translator = new QTranslator(&app);
  for (const QString& folder : folders) {
    if (translator->load(name, folder)) {
      QCoreApplication::installTranslator(translator);
      return translator->filePath();
    }
  }
  delete translator;
  std::fprintf(stderr,
               "quovix: Qt's Chinese texts (%s.qm) not found in %s; Qt's dialogs and "
               "buttons stay English\n",
               qPrintable(name), qPrintable(QDir::toNativeSeparators(folders.join(", "))));
  return {};
}
