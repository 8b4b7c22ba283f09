// Opening addresses on Linux: xdg-open starts the desktop's browser. The address travels
// as one argv entry, so no shell ever sees it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/UrlOpener.h"

bool IsBrowserUrl(const std::string& url) {
  QString text = QString::fromStdString(url);
  if (text.isEmpty() || text.startsWith(QLatin1Char('-'))) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace()) return false;
  QUrl u(text, QUrl::StrictMode);
  if (!u.isValid() || u.isRelative() || u.host().isEmpty()) return false;
  QString scheme = u.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenUrlInBrowser(const std::string& url, const std::string& opener) {
  if (!IsBrowserUrl(url)) return false;
  QProcess process;
  process.setProgram(opener.empty() ? QStringLiteral("xdg-open") : QString::fromStdString(opener));
  process.setArguments(QStringList{QString::fromStdString(url)});
  // The browser sets GnuTLS up as usual: the program's own setting for itself stays its own.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("GNUTLS_NO_IMPLICIT_INIT"));
  process.setProcessEnvironment(env);
  return process.startDetached();
}
