/*
 * Makes the labels, icons and hint text that the settings pages share, so that they look alike on
 * each page.
 */
#include "ui/SysConfigPage.h"

#include <QLabel>

#include "ui/DM_Image.h"
#include "ui/UiFonts.h"

QLabel* NewHeaderBar(const QString& text, QWidget* parent) {
  auto* bar = new QLabel(text, parent);
  bar->setFont(YaHeiFont(19, true));
  bar->setFixedHeight(44);
  bar->setContentsMargins(14, 0, 0, 0);
  bar->setStyleSheet(QStringLiteral("background: rgba(69, 129, 180, 28); color: #1f3f5f;"));
  return bar;
}

QLabel* NewRowLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(YaHeiFont(16));
  return l;
}

QIcon ListIcon(const QString& name) {
  TDM_Image* dm = TDM_Image::Instance();
  return dm != nullptr ? dm->Icon(name)
                       : QIcon(TDM_Image::RenderSvg(":/images/" + name + ".svg", 30));
}

QString RedHint(const QString& text) {
  // The text is escaped before the tags go around it: a "<" in a message is shown as typed and
  // cannot start markup.
  return QStringLiteral("<font color=red> ") + text.toHtmlEscaped() + QStringLiteral(" </font>");
}
