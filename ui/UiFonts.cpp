#include "ui/UiFonts.h"

#include <QStringList>

namespace {
const QStringList& SansCjkFallbacks() {
  static const QStringList list = {
      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
      QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback"),
      QStringLiteral("sans-serif")};
  return list;
}
}  // namespace

QFont YaHeiFont(int pixelSize, bool bold) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")} +
                SansCjkFallbacks());
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return f;
}

QFont SongFont(int pixelSize) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体"),
                            QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")} +
                SansCjkFallbacks());
  f.setPixelSize(pixelSize);
  return f;
}

QFont SansSerifFont(int pointSize) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("DejaVu Sans")} +
                SansCjkFallbacks());
  f.setPointSize(pointSize);
  return f;
}
