#include "ui/UiFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QStringList& SansCjkFallbacks() {
  static const QStringList list = {
      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
      QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback"),
      QStringLiteral("sans-serif")};
  return list;
}

// The one family a list of families comes to on this system: the first installed one that
// writes Chinese, else the first installed one. Handing Qt one family instead of the list
// spares it a font engine and a fallback search for every name of the list (thousands of faces
// matched each time on a desktop with a full font set). Empty when none is installed: the list
// is handed on as it is.
QString ResolvedFamily(const QStringList& families) {
  QString installed;
  for (const QString& family : families) {
    if (!QFontDatabase::hasFamily(family)) continue;
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
      return family;
    if (installed.isEmpty()) installed = family;
  }
  return installed;
}

// A font of the family that a list resolves to; each list is resolved once, at its first use.
QFont FontOf(const QStringList& families, const QString& resolved) {
  QFont f;
  if (resolved.isEmpty())
    f.setFamilies(families);
  else
    f.setFamily(resolved);
  return f;
}

const QStringList& YaHeiFamilies() {
  static const QStringList list =
      QStringList{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")} +
      SansCjkFallbacks();
  return list;
}

const QStringList& SongFamilies() {
  static const QStringList list =
      QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体"),
                  QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")} +
      SansCjkFallbacks();
  return list;
}

const QStringList& SansSerifFamilies() {
  static const QStringList list =
      QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                  QStringLiteral("DejaVu Sans")} +
      SansCjkFallbacks();
  return list;
}

}  // namespace

QFont YaHeiFont(int pixelSize, bool bold) {
  static const QString resolved = ResolvedFamily(YaHeiFamilies());
  QFont f = FontOf(YaHeiFamilies(), resolved);
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return f;
}

QFont SongFont(int pixelSize) {
  static const QString resolved = ResolvedFamily(SongFamilies());
  QFont f = FontOf(SongFamilies(), resolved);
  f.setPixelSize(pixelSize);
  return f;
}

QFont SansSerifFont(int pointSize) {
  static const QString resolved = ResolvedFamily(SansSerifFamilies());
  QFont f = FontOf(SansSerifFamilies(), resolved);
  f.setPointSize(pointSize);
  return f;
}
