// The texts of a window that do not fit their widgets: a label or a field shorter than its
// text's line, a label narrower than its unbreakable text, a wrapped label shorter than its
// lines. Each as "<class> <text>: <size> < <needed>".
#pragma once
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

inline QStringList CutOffTexts(QWidget* root) {
  QStringList cut;
  auto report = [&cut](QWidget* w, const QString& text, QSize has, QSize needs) {
    cut << QStringLiteral("%1 %2: %3x%4 < %5x%6")
               .arg(QLatin1String(w->metaObject()->className()), text.left(16))
               .arg(has.width())
               .arg(has.height())
               .arg(needs.width())
               .arg(needs.height());
  };
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(root) || l->text().trimmed().isEmpty()) continue;
    const QSize needs = l->wordWrap() ? QSize(0, l->heightForWidth(l->width())) : l->sizeHint();
    if (l->width() < needs.width() || l->height() < needs.height())
      report(l, l->text(), l->size(), needs);
  }
  for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
    if (!e->isVisibleTo(root)) continue;
    // The field's own frame and margins around one line of its font.
    const int needs = e->minimumSizeHint().height();
    if (e->height() < needs)
      report(e, e->text().isEmpty() ? e->placeholderText() : e->text(), e->size(), QSize(0, needs));
  }
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(root) || b->text().isEmpty()) continue;
    if (b->height() < b->minimumSizeHint().height())
      report(b, b->text(), b->size(), QSize(0, b->minimumSizeHint().height()));
  }
  return cut;
}
