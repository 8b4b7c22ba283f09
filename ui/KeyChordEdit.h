// A field that takes one key chord: a letter, digit or F-key with modifiers (Ctrl, Alt,
// Shift, Super), as the show/hide key. A letter or digit needs at least one modifier; an
// F-key may stand alone. Backspace or Delete without modifiers clears the field. The chord
// is kept in the stored form (Windows MOD_ bits and virtual-key code).
#pragma once
#include <QLineEdit>

#include "app/ShowHideKey.h"

class TKeyChordEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TKeyChordEdit(QWidget* parent = nullptr);

  TShowHideKey Chord() const { return FChord; }
  // Shows a chord without announcing it.
  void SetChord(const TShowHideKey& chord);
  // The chord's text, e.g. "Ctrl+Alt+Q"; "" for none.
  static QString ChordText(const TShowHideKey& chord);

 signals:
  // The user picked a chord or cleared the field.
  void ChordChanged(TShowHideKey chord);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TShowHideKey FChord;
};
